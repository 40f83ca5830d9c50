import java.applet.Applet;
import java.applet.AudioClip;
import java.awt.*;
import java.net.URL;

// The action functions of event code. Arguments are controls, forms, tables, sounds or
// values (texts and numbers); values of controls are their Value texts.
public class CVFunctions {
    private CVFunctions() {}

    static String text(Object value) {
        if (value == null) return "";
        if (value instanceof CVTextField) return ((CVTextField) value).Value;
        return value.toString();
    }

    static double number(Object value) {
        if (value instanceof Number) return ((Number) value).doubleValue();
        try { return Double.parseDouble(text(value).trim().replace(",", "")); } catch (NumberFormatException e) { return 0; }
    }

    static boolean isNumber(Object value) {
        if (value instanceof Number) return true;
        try { Double.parseDouble(text(value).trim()); return true; } catch (NumberFormatException e) { return false; }
    }

    static Object numeric(double value) {
        return value == Math.rint(value) && Math.abs(value) < 1e15 ? (Object) Long.valueOf((long) value) : (Object) Double.valueOf(value);
    }

    // Numbers compare as numbers, everything else as text: below, equal or above zero.
    public static int COMPARE(Object a, Object b) {
        if (isNumber(a) && isNumber(b)) return Double.compare(number(a), number(b));
        return text(a).compareTo(text(b));
    }

    public static Object ABS(Object a) { return numeric(Math.abs(number(a))); }
    public static Object ADD(Object a, Object b) { return numeric(number(a) + number(b)); }
    public static Object DIFF(Object a, Object b) { return numeric(number(a) - number(b)); }
    public static Object PRODUCT(Object a, Object b) { return numeric(number(a) * number(b)); }
    public static Object QUOTIENT(Object a, Object b) { return number(b) == 0 ? numeric(0) : numeric(number(a) / number(b)); }
    public static Object MAX(Object a, Object b) { return numeric(Math.max(number(a), number(b))); }
    public static Object MIN(Object a, Object b) { return numeric(Math.min(number(a), number(b))); }
    public static String CAT(Object a, Object b) { return text(a) + text(b); }
    public static int LENGTH(Object a) { return text(a).length(); }
    public static boolean ISEMPTY(Object a) { return text(a).isEmpty(); }
    public static boolean STRINGCOMPARE(Object a, Object b) { return text(a).equals(text(b)); }
    public static boolean USERFUNCTION(Object a) { return true; }

    public static boolean ISBLANK(Object target) {
        if (target instanceof TextComponent) return ((TextComponent) target).getText().trim().isEmpty();
        if (target instanceof java.awt.List) return ((java.awt.List) target).getSelectedIndex() < 0;
        if (target instanceof Choice) return ((Choice) target).getSelectedIndex() < 0;
        if (target instanceof Checkbox) return !((Checkbox) target).getState();
        return false;
    }

    public static void CLEAR(Object target) {
        if (target instanceof CVTextField) ((CVTextField) target).SetValue("");
        else if (target instanceof java.awt.List) ((java.awt.List) target).removeAll();
        else if (target instanceof Choice) ((Choice) target).removeAll();
        else if (target instanceof Checkbox) ((Checkbox) target).setState(false);
        else if (target instanceof Container)
            for (Component c : ((Container) target).getComponents()) CLEAR(c);
    }

    public static void SETVALUE(Object target, Object value) {
        String v = text(value);
        if (target instanceof CVTextField) ((CVTextField) target).SetValue(v);
        else if (target instanceof CVListBox) ((CVListBox) target).SetValue(v);
        else if (target instanceof CVComboBox) ((CVComboBox) target).SetValue(v);
        else if (target instanceof CVCheckBox) ((CVCheckBox) target).SetValue(v);
        else if (target instanceof CVRadioButton) ((CVRadioButton) target).SetValue(v);
    }

    public static void SETCAPTION(Object target, Object value) {
        String v = text(value);
        if (target instanceof Button) ((Button) target).setLabel(v);
        else if (target instanceof Checkbox) ((Checkbox) target).setLabel(v);
        else if (target instanceof TextComponent) ((TextComponent) target).setText(v);
        else if (target instanceof Frame) ((Frame) target).setTitle(v);
        else if (target instanceof CVStatic) ((CVStatic) target).SetValue(v);
        else if (target instanceof CVGroupBox) ((CVGroupBox) target).SetValue(v);
        else if (target instanceof MenuItem) ((MenuItem) target).setLabel(v);
    }

    public static void LBINSERT(Object list, Object value) { if (list instanceof java.awt.List) ((java.awt.List) list).add(text(value)); }
    public static void CBINSERT(Object combo, Object value) { if (combo instanceof Choice) ((Choice) combo).add(text(value)); }

    public static void SHOW(Object target) { visible(target, true); }
    public static void HIDE(Object target) { visible(target, false); }

    private static void visible(Object target, boolean on) {
        if (target instanceof CVPainted) ((CVPainted) target).setVisible(on);
        else if (target instanceof MenuItem) ((MenuItem) target).setEnabled(on);
        else if (target instanceof Component) ((Component) target).setVisible(on);
    }

    public static int SELECTFORM(Object form) { SHOW(form); if (form instanceof Window) ((Window) form).toFront(); return 1; }
    public static void CLOSEFORM(Object form) { HIDE(form); }
    public static void SETFOCUS(Object target) { if (target instanceof Component) ((Component) target).requestFocus(); }
    public static void GETFOCUS() {}
    public static void EXIT() { System.exit(0); }

    public static boolean OPENURL(Object applet, Object url) {
        try {
            URL target = new URL(text(url));
            if (applet instanceof Applet) { ((Applet) applet).getAppletContext().showDocument(target); return true; }
            if (Desktop.isDesktopSupported()) { Desktop.getDesktop().browse(target.toURI()); return true; }
        } catch (Exception e) {
            return false;
        }
        return false;
    }

    public static void STARTSOUND(Object clip) { if (clip instanceof AudioClip) ((AudioClip) clip).play(); }
    public static void LOOPSOUND(Object clip) { if (clip instanceof AudioClip) ((AudioClip) clip).loop(); }
    public static void STOPSOUND(Object clip) { if (clip instanceof AudioClip) ((AudioClip) clip).stop(); }

    public static void STARTANIMATION(Object a) { if (a instanceof CVAnimation) ((CVAnimation) a).start(); }
    public static void PLAYANIMATION(Object a) { STARTANIMATION(a); }
    public static void STOPANIMATION(Object a) { if (a instanceof CVAnimation) ((CVAnimation) a).stop(); }
    public static void PAUSEANIMATION(Object a) { if (a instanceof CVAnimation) ((CVAnimation) a).pause(); }

    private static CVTable table(Object t) { return t instanceof CVTable ? (CVTable) t : null; }
    public static void ADDRECORD(Object t) { if (table(t) != null) table(t).add(); }
    public static void UPDATERECORD(Object t) { if (table(t) != null) table(t).update(); }
    public static void DELETERECORD(Object t) { if (table(t) != null) table(t).delete(); }
    public static void TOP(Object t) { if (table(t) != null) table(t).top(); }
    public static void BOTTOM(Object t) { if (table(t) != null) table(t).bottom(); }
    public static void NEXTRECORD(Object t) { if (table(t) != null) table(t).next(); }
    public static void PREVRECORD(Object t) { if (table(t) != null) table(t).previous(); }
    public static void SELECTINDEX(Object t, Object field) { if (table(t) != null && field instanceof CVDBField) table(t).selectIndex((CVDBField) field); }
    public static boolean FIND(Object t, Object value) { return table(t) != null && table(t).find(text(value), false, false); }
    public static boolean FINDKEY(Object t, Object value) { return table(t) != null && table(t).find(text(value), true, false); }
    public static boolean LOCATE(Object t, Object value) { return table(t) != null && table(t).find(text(value), true, true); }
}
