import java.awt.*;

public class CVListBox extends List {
    public boolean bVisible;
    public int xPos, yPos, Width, Height;
    public String Value = "";

    public CVListBox(int x, int y, int w, int h, int rows, boolean multiple, boolean visible, boolean disabled, boolean tabStop) {
        super(rows, multiple);
        xPos = x; yPos = y; Width = w; Height = h; bVisible = visible;
        CVControl.place(this, x, y, w, h, visible, disabled);
    }

    public void SetValue(String value) {
        Value = value == null ? "" : value;
        for (int i = 0; i < getItemCount(); i++) if (getItem(i).equals(Value)) select(i);
    }

    public boolean handleEvent(Event evt) {
        if (getSelectedItem() != null) Value = getSelectedItem();
        if (evt.target == this && evt.id == Event.LIST_SELECT) {
            CVControl.post(this, CVEvent.SELCHANGE, evt.arg);
            return true;
        }
        if (evt.target == this && evt.id == Event.ACTION_EVENT) {
            CVControl.post(this, CVEvent.DBLCLICK, evt.arg);
            return true;
        }
        return super.handleEvent(evt);
    }
}
