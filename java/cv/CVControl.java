import java.awt.Component;
import java.awt.Event;

// What the controls share: the placement the generated paint method reshapes them to, and
// the posting of the designer's events to the form.
final class CVControl {
    private CVControl() {}

    static void place(Component c, int x, int y, int w, int h, boolean visible, boolean disabled) {
        c.setBounds(x, y, w, h);
        c.setVisible(visible);
        c.setEnabled(!disabled);
    }

    static void post(Component c, int id, Object arg) {
        c.postEvent(new Event(c, id, arg));
    }
}
