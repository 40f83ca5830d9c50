import java.awt.*;

public class CVCheckBox extends Checkbox {
    public boolean bVisible;
    public int xPos, yPos, Width, Height;
    public String Value = "false";

    public CVCheckBox(int x, int y, int w, int h, String caption, boolean visible, boolean disabled, boolean tabStop) {
        super(caption);
        xPos = x; yPos = y; Width = w; Height = h; bVisible = visible;
        CVControl.place(this, x, y, w, h, visible, disabled);
    }

    public void SetValue(String value) {
        setState("true".equalsIgnoreCase(value) || "1".equals(value));
        Value = String.valueOf(getState());
    }

    public boolean handleEvent(Event evt) {
        Value = String.valueOf(getState());
        if (evt.id == Event.ACTION_EVENT && evt.target == this) {
            CVControl.post(this, CVEvent.SELCHANGE, evt.arg);
            return true;
        }
        return super.handleEvent(evt);
    }
}
