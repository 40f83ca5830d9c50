import java.awt.*;

// A static text of several lines, drawn on its form.
public class CVMultiStatic extends CVStatic {
    public CVMultiStatic(int x, int y, int w, int h, String family, int size, boolean bold, boolean italic,
                         boolean underline, String text, Color textColour, Color background, boolean border,
                         Color textColour2, boolean visible, int alignment) {
        super(x, y, w, h, family, size, bold, italic, underline, text, textColour, background, border, textColour2,
              visible, alignment, 0);
    }

    public void paint(Graphics g) { drawLines(g, Value.split("\n")); }
}
