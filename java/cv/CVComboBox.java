import java.awt.*;

public class CVComboBox extends Choice {
    public boolean bVisible;
    public int xPos, yPos, Width, Height;
    public String Value = "";

    public CVComboBox(int x, int y, int w, int h, boolean visible, boolean disabled, boolean tabStop) {
        xPos = x; yPos = y; Width = w; Height = h; bVisible = visible;
        CVControl.place(this, x, y, w, h, visible, disabled);
    }

    public void addItem(String item) {
        insert(item, getItemCount());
        if (getItemCount() == 1) Value = item;
    }

    public void SetValue(String value) {
        Value = value == null ? "" : value;
        select(Value);
    }

    public boolean handleEvent(Event evt) {
        if (getSelectedItem() != null) Value = getSelectedItem();
        if (evt.target == this && evt.id == Event.ACTION_EVENT) {
            CVControl.post(this, CVEvent.SELCHANGE, evt.arg);
            return true;
        }
        return super.handleEvent(evt);
    }
}
