import java.util.ArrayList;
import java.util.List;

// A table: records of field values, one current record whose values live in Field[].
public abstract class CVTable {
    public final String Name;
    public CVDBField[] Field;
    protected final List<String[]> records = new ArrayList<>();
    protected int current = -1;
    protected int index = 0;
    private String[] saved;

    protected CVTable(String name, int fields) {
        Name = name;
        Field = new CVDBField[fields];
    }

    protected abstract void store();

    protected String[] values() {
        String[] values = new String[Field.length];
        for (int i = 0; i < Field.length; i++) values[i] = Field[i] == null ? "" : Field[i].Value;
        return values;
    }

    protected void show(int record) {
        if (record < 0 || record >= records.size()) return;
        current = record;
        String[] values = records.get(record);
        for (int i = 0; i < Field.length; i++) if (Field[i] != null) Field[i].Value = i < values.length ? values[i] : "";
    }

    public void SaveOldRecord() { saved = values(); }
    public void add() { records.add(values()); current = records.size() - 1; store(); }
    public void update() { if (current >= 0) { records.set(current, values()); store(); } }
    public void delete() {
        if (current < 0) return;
        records.remove(current);
        store();
        if (records.isEmpty()) current = -1; else show(Math.min(current, records.size() - 1));
    }
    public void top() { show(0); }
    public void bottom() { show(records.size() - 1); }
    public void next() { show(current + 1); }
    public void previous() { show(current - 1); }
    public void selectIndex(CVDBField field) {
        for (int i = 0; i < Field.length; i++) if (Field[i] == field) index = i;
    }

    // Finds a record: by the index field (key), any field equal (find) or a prefix (locate).
    public boolean find(String value, boolean keyOnly, boolean prefix) {
        for (int r = 0; r < records.size(); r++) {
            String[] values = records.get(r);
            for (int i = 0; i < values.length; i++) {
                if (keyOnly && i != index) continue;
                if (prefix ? values[i].startsWith(value) : values[i].equals(value)) { show(r); return true; }
            }
        }
        return false;
    }
}
