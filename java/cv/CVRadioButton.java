import java.awt.*;

public class CVRadioButton extends Checkbox {
    public boolean bVisible;
    public int xPos, yPos, Width, Height;
    public String Value = "0";

    public CVRadioButton(int x, int y, int w, int h, String caption, CheckboxGroup group, boolean state,
                         boolean visible, boolean disabled, boolean tabStop) {
        super(caption, group, false);
        xPos = x; yPos = y; Width = w; Height = h; bVisible = visible;
        CVControl.place(this, x, y, w, h, visible, disabled);
    }

    public void SetValue(String value) {
        setState(!"0".equals(value) && !"false".equalsIgnoreCase(value) && !value.isEmpty());
        Value = getState() ? "1" : "0";
    }

    public boolean handleEvent(Event evt) {
        Value = getState() ? "1" : "0";
        if (evt.id == Event.ACTION_EVENT && evt.target == this) {
            CVControl.post(this, CVEvent.SELCHANGE, evt.arg);
            return true;
        }
        return super.handleEvent(evt);
    }
}
