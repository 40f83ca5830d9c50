import java.awt.*;

public class CVGraphic extends Canvas {
    public boolean bVisible;
    public int xPos, yPos, Width, Height;
    public String Value = "";
    private final Image picture;
    private final boolean scale;

    public CVGraphic(int x, int y, int w, int h, int style, Image image, boolean visible, boolean disabled,
                     boolean tabStop, boolean scaleImage) {
        xPos = x; yPos = y; Width = w; Height = h; bVisible = visible;
        picture = image;
        scale = scaleImage;
        CVControl.place(this, x, y, w, h, visible, disabled);
    }

    public void paint(Graphics g) {
        if (picture == null) return;
        if (scale) g.drawImage(picture, 0, 0, getWidth(), getHeight(), this);
        else g.drawImage(picture, 0, 0, this);
    }

    public boolean mouseUp(Event evt, int x, int y) {
        CVControl.post(this, CVEvent.CLICK, null);
        return true;
    }
}
