import java.awt.*;
import java.awt.image.BufferedImage;
import java.io.File;
import java.util.ArrayList;
import java.util.List;

// The background panel of a form: holds its controls and paints its drawn items. With the
// property or variable CV_SCREENSHOT naming a file, the first form shown is saved there as
// PNG, and with CV_EXIT_AFTER_SHOT set the program then ends.
public class CVFormBack extends Panel {
    private static CVFormBack latest;
    private static boolean shotTaken;
    private final List<CVPainted> painted = new ArrayList<>();

    public CVFormBack() { latest = this; }

    static CVFormBack current() { return latest; }

    void addPainted(CVPainted item) { painted.add(item); }

    public void paint(Graphics g) {
        super.paint(g);
        for (CVPainted item : painted) if (item.bVisible) item.paint(g);
        scheduleScreenshot();
    }

    private static String setting(String name) {
        String value = System.getProperty(name);
        return value != null ? value : System.getenv(name);
    }

    private void scheduleScreenshot() {
        final String file = setting("CV_SCREENSHOT");
        if (file == null || shotTaken || !isShowing()) return;
        shotTaken = true;
        Thread shooter = new Thread(() -> {
            try { Thread.sleep(800); } catch (InterruptedException e) { return; }
            EventQueue.invokeLater(() -> {
                Component top = this;
                while (top.getParent() != null) top = top.getParent();
                BufferedImage image = new BufferedImage(Math.max(1, top.getWidth()), Math.max(1, top.getHeight()), BufferedImage.TYPE_INT_RGB);
                Graphics g = image.getGraphics();
                top.printAll(g);
                g.dispose();
                try { javax.imageio.ImageIO.write(image, "png", new File(file)); } catch (Exception e) { e.printStackTrace(); }
                if (setting("CV_EXIT_AFTER_SHOT") != null) System.exit(0);
            });
        });
        shooter.setDaemon(true);
        shooter.start();
    }
}
