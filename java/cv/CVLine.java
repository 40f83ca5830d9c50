import java.awt.*;

// A line drawn on its form.
public class CVLine extends CVPainted {
    private final int x2, y2, thickness;
    private final Color colour;

    public CVLine(int x1, int y1, int x2, int y2, int style, int thickness, Color colour, boolean visible) {
        super(x1, y1, x2 - x1, y2 - y1, visible);
        this.x2 = x2;
        this.y2 = y2;
        this.thickness = thickness;
        this.colour = colour;
    }

    public void paint(Graphics g) {
        g.setColor(colour);
        if (g instanceof Graphics2D) ((Graphics2D) g).setStroke(new BasicStroke(thickness));
        g.drawLine(xPos, yPos, x2, y2);
        if (g instanceof Graphics2D) ((Graphics2D) g).setStroke(new BasicStroke(1));
    }
}
