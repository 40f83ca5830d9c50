import java.awt.*;

public class CVButton extends Button {
    public boolean bVisible, bMouseDown;
    public int xPos, yPos, Width, Height;
    public String Value;
    private final Image picture;

    public CVButton(int x, int y, int w, int h, String caption, int style, Image image, boolean visible,
                    boolean disabled, boolean tabStop, Color colour) {
        super(caption);
        xPos = x; yPos = y; Width = w; Height = h; bVisible = visible; Value = caption;
        picture = image;
        setBackground(colour);
        CVControl.place(this, x, y, w, h, visible, disabled);
    }

    public void paint(Graphics g) {
        if (picture != null) g.drawImage(picture, 0, 0, getWidth(), getHeight(), this);
    }

    public boolean handleEvent(Event evt) {
        if (evt.id == Event.MOUSE_DOWN) bMouseDown = true;
        if (evt.id == Event.ACTION_EVENT && evt.target == this) {
            CVControl.post(this, CVEvent.CLICK, evt.arg);
            return true;
        }
        return super.handleEvent(evt);
    }
}
