import java.awt.*;

public class CVAnimation extends Canvas implements Runnable {
    public boolean bVisible;
    public int xPos, yPos, Width, Height;
    public String Value = "";
    private final Image[] frames;
    private final boolean repeat;
    private final long delay;
    private volatile boolean running, paused;
    private int frame;
    private Thread player;

    public CVAnimation(int x, int y, int w, int h, boolean visible, boolean repeat, boolean autoStart, int delay,
                       Image[] images, int count) {
        xPos = x; yPos = y; Width = w; Height = h; bVisible = visible;
        this.repeat = repeat;
        this.delay = Math.max(10, Integer.toUnsignedLong(delay));
        frames = images == null ? new Image[0] : images;
        CVControl.place(this, x, y, w, h, visible, false);
        if (autoStart) start();
    }

    public synchronized void start() {
        paused = false;
        if (running) return;
        running = true;
        player = new Thread(this);
        player.setDaemon(true);
        player.start();
    }

    public void stop() { running = false; }
    public void pause() { paused = !paused; }

    public void run() {
        while (running && frames.length > 0) {
            try { Thread.sleep(delay); } catch (InterruptedException e) { return; }
            if (paused) continue;
            if (frame + 1 >= frames.length && !repeat) { running = false; break; }
            frame = (frame + 1) % frames.length;
            repaint();
        }
    }

    public void paint(Graphics g) {
        if (frames.length > 0 && frames[frame] != null) g.drawImage(frames[frame], 0, 0, getWidth(), getHeight(), this);
    }

    public boolean mouseUp(Event evt, int x, int y) {
        CVControl.post(this, CVEvent.CLICK, null);
        return true;
    }
}
