import java.awt.*;

public class CVTextField extends TextField {
    public boolean bVisible;
    public int xPos, yPos, Width, Height;
    public String Value = "";
    public final String Name, EditMask, DataType;
    public final int Bytes;

    public CVTextField(int x, int y, int w, int h, String name, String editMask, boolean visible, boolean disabled,
                       boolean tabStop, boolean readOnly, int bytes, String dataType) {
        Name = name; EditMask = editMask; Bytes = bytes; DataType = dataType;
        xPos = x; yPos = y; Width = w; Height = h; bVisible = visible;
        setEditable(!readOnly);
        CVControl.place(this, x, y, w, h, visible, disabled);
    }

    public void SetValue(String value) {
        Value = value == null ? "" : value;
        setText(Value);
    }

    public boolean handleEvent(Event evt) {
        Value = getText();
        if (evt.target == this && evt.id == Event.KEY_RELEASE) CVControl.post(this, CVEvent.SELCHANGE, null);
        if (evt.target == this && (evt.id == Event.LOST_FOCUS || evt.id == Event.ACTION_EVENT)) {
            CVControl.post(this, CVEvent.VALIFUNC, null);
            return true;
        }
        return super.handleEvent(evt);
    }
}
