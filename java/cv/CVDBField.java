// A field of a table, with the value of the current record.
public class CVDBField {
    public final String Name, Description, DataType, Key;
    public String Value = "";

    public CVDBField(String name, String description, String dataType, String key) {
        Name = name; Description = description; DataType = dataType; Key = key;
    }
}
