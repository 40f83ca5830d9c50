import java.applet.*;
import java.awt.*;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.io.File;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.*;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

// Runs the applet of an HTML page in a frame of its own: CODE, WIDTH and HEIGHT of the
// page's APPLET tag.
public class CVAppletViewer implements AppletStub, AppletContext {
    private final URL page;
    private final Applet applet;

    private CVAppletViewer(URL page, Applet applet) { this.page = page; this.applet = applet; }

    private static String attribute(String tag, String name, String fallback) {
        Matcher m = Pattern.compile(name + "\\s*=\\s*\"?([^\"\\s>]+)", Pattern.CASE_INSENSITIVE).matcher(tag);
        return m.find() ? m.group(1) : fallback;
    }

    public static void main(String[] args) throws Exception {
        if (args.length < 1) { System.err.println("usage: appletviewer PAGE.html"); System.exit(2); }
        File file = new File(args[0]).getAbsoluteFile();
        String html = new String(Files.readAllBytes(file.toPath()), StandardCharsets.ISO_8859_1);
        Matcher tag = Pattern.compile("<APPLET[^>]*>", Pattern.CASE_INSENSITIVE).matcher(html);
        if (!tag.find()) { System.err.println(args[0] + ": no APPLET tag"); System.exit(1); }
        String code = attribute(tag.group(), "CODE", "");
        if (code.endsWith(".class")) code = code.substring(0, code.length() - 6);
        int width = Integer.parseInt(attribute(tag.group(), "WIDTH", "400"));
        int height = Integer.parseInt(attribute(tag.group(), "HEIGHT", "300"));

        Applet applet = (Applet) Class.forName(code).getDeclaredConstructor().newInstance();
        CVAppletViewer viewer = new CVAppletViewer(file.toURI().toURL(), applet);
        applet.setStub(viewer);
        Frame frame = new Frame(code);
        frame.addWindowListener(new WindowAdapter() {
            public void windowClosing(WindowEvent e) { applet.stop(); applet.destroy(); System.exit(0); }
        });
        frame.add(applet);
        applet.init();
        frame.pack();
        Insets insets = frame.getInsets();
        frame.setSize(width + insets.left + insets.right, height + insets.top + insets.bottom);
        frame.setVisible(true);
        applet.start();
    }

    public boolean isActive() { return true; }
    public URL getDocumentBase() { return page; }
    public URL getCodeBase() {
        try { return new URL(page, "."); } catch (Exception e) { return page; }
    }
    public String getParameter(String name) { return null; }
    public AppletContext getAppletContext() { return this; }
    public void appletResize(int width, int height) { applet.setSize(width, height); }

    public AudioClip getAudioClip(URL url) { return Applet.newAudioClip(url); }
    public Image getImage(URL url) { return Toolkit.getDefaultToolkit().getImage(url); }
    public Applet getApplet(String name) { return null; }
    public Enumeration<Applet> getApplets() { return Collections.enumeration(Collections.singletonList(applet)); }
    public void showDocument(URL url) { showDocument(url, "_self"); }
    public void showDocument(URL url, String target) {
        try { if (Desktop.isDesktopSupported()) Desktop.getDesktop().browse(url.toURI()); } catch (Exception e) { }
    }
    public void showStatus(String status) { System.err.println(status); }
    public void setStream(String key, java.io.InputStream stream) {}
    public java.io.InputStream getStream(String key) { return null; }
    public Iterator<String> getStreamKeys() { return Collections.emptyIterator(); }
}
