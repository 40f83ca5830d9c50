import java.awt.*;

// A rectangle or ellipse drawn on its form.
public class CVRectangle extends CVPainted {
    private final boolean oval, clear, border;
    private final int thickness;
    private final Color borderColour, fillColour;

    public CVRectangle(int x, int y, int w, int h, boolean rounded, boolean oval, boolean clear, int thickness,
                       Color borderColour, Color fillColour, boolean border, boolean visible) {
        super(x, y, w, h, visible);
        this.oval = oval;
        this.clear = clear;
        this.thickness = thickness;
        this.borderColour = borderColour;
        this.fillColour = fillColour;
        this.border = border;
    }

    public void paint(Graphics g) {
        if (!clear) {
            g.setColor(fillColour);
            if (oval) g.fillOval(xPos, yPos, Width, Height); else g.fillRect(xPos, yPos, Width, Height);
        }
        if (!border) return;
        g.setColor(borderColour);
        if (g instanceof Graphics2D) ((Graphics2D) g).setStroke(new BasicStroke(thickness));
        if (oval) g.drawOval(xPos, yPos, Width - 1, Height - 1); else g.drawRect(xPos, yPos, Width - 1, Height - 1);
        if (g instanceof Graphics2D) ((Graphics2D) g).setStroke(new BasicStroke(1));
    }
}
