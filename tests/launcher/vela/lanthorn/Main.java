package vela.lanthorn;

// A stand-in for the browser: prints what the launcher prepared; a few arguments make it
// end in other ways.
public class Main {
    public static void main(String[] args) throws Exception {
        for (String a : args) System.out.println("arg=" + a);
        System.out.println("lanthorn.home=" + System.getProperty("lanthorn.home"));
        System.out.println("HOME=" + System.getenv("HOME"));
        System.out.println("TEMP=" + System.getenv("TEMP"));
        System.out.println("CLASSPATH=" + System.getenv("CLASSPATH"));
        for (String a : args) {
            if (a.startsWith("exit=")) System.exit(Integer.parseInt(a.substring(5)));
            if (a.equals("throw")) throw new IllegalStateException("thrown by the browser");
            if (a.equals("thread")) new Thread(() -> {
                try { Thread.sleep(300); } catch (InterruptedException e) { }
                System.out.println("thread done");
            }).start();
        }
    }
}
