import java.awt.*;

// A group frame drawn on its form.
public class CVGroupBox extends CVPainted {
    private final Color line, background;

    public CVGroupBox(int x, int y, int w, int h, String caption, int style, Color line, Color background,
                      boolean visible, boolean disabled, boolean tabStop) {
        super(x, y, w, h, visible);
        Value = caption;
        this.line = line;
        this.background = background;
    }

    public void SetValue(String value) {
        Value = value == null ? "" : value;
        if (back != null) back.repaint();
    }

    public void paint(Graphics g) {
        FontMetrics metrics = g.getFontMetrics();
        int middle = yPos + metrics.getAscent() / 2;
        g.setColor(line);
        g.drawRect(xPos, middle, Width - 1, Height - 1 - (middle - yPos));
        g.setColor(background);
        g.fillRect(xPos + 6, yPos, metrics.stringWidth(Value) + 4, metrics.getHeight());
        g.setColor(line);
        g.drawString(Value, xPos + 8, yPos + metrics.getAscent());
    }
}
