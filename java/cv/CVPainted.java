import java.awt.Graphics;

// A drawn item of a form (texts, frames, lines, shapes): painted by its form's background.
public abstract class CVPainted {
    public boolean bVisible;
    public int xPos, yPos, Width, Height;
    public String Value = "";
    protected final CVFormBack back;

    protected CVPainted(int x, int y, int w, int h, boolean visible) {
        xPos = x; yPos = y; Width = w; Height = h; bVisible = visible;
        back = CVFormBack.current();
        if (back != null) back.addPainted(this);
    }

    public abstract void paint(Graphics g);

    public void setVisible(boolean visible) {
        bVisible = visible;
        if (back != null) back.repaint();
    }
}
