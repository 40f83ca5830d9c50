import java.awt.*;

// A static text drawn on its form.
public class CVStatic extends CVPainted {
    protected final Font font;
    protected final Color textColour, background;
    protected final boolean border;
    protected final int horizontal, vertical;

    public CVStatic(int x, int y, int w, int h, String family, int size, boolean bold, boolean italic, boolean underline,
                    String text, Color textColour, Color background, boolean border, Color textColour2, boolean visible,
                    int horizontal, int vertical) {
        super(x, y, w, h, visible);
        font = new Font(family, (bold ? Font.BOLD : 0) | (italic ? Font.ITALIC : 0), Math.max(1, size));
        Value = text;
        this.textColour = textColour;
        this.background = background;
        this.border = border;
        this.horizontal = horizontal;
        this.vertical = vertical;
    }

    public void SetValue(String value) {
        Value = value == null ? "" : value;
        if (back != null) back.repaint();
    }

    protected void drawLines(Graphics g, String[] lines) {
        g.setFont(font);
        FontMetrics metrics = g.getFontMetrics();
        int lineHeight = metrics.getHeight();
        int top = yPos + (vertical == 1 ? (Height - lineHeight * lines.length) / 2 : vertical == 2 ? Height - lineHeight * lines.length : 0);
        g.setColor(textColour);
        for (int i = 0; i < lines.length; i++) {
            int width = metrics.stringWidth(lines[i]);
            int left = xPos + (horizontal == 1 ? (Width - width) / 2 : horizontal == 2 ? Width - width : 0);
            g.drawString(lines[i], left, top + metrics.getAscent() + i * lineHeight);
        }
        if (border) g.drawRect(xPos, yPos, Width - 1, Height - 1);
    }

    public void paint(Graphics g) { drawLines(g, new String[] {Value}); }
}
