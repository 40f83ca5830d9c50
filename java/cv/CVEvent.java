// Event ids of the designer's events, beyond those of java.awt.Event.
public class CVEvent {
    public static final int SELCHANGE = 3001;
    public static final int VALIFUNC = 3002;
    public static final int CLICK = 3003;
    public static final int DBLCLICK = 3004;
    public static final int INITIALIZE = 3005;
    public static final int CLOSE = 3006;
}
