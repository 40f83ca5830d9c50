import java.io.*;
import java.nio.charset.StandardCharsets;
import java.nio.file.*;
import java.util.ArrayList;
import java.util.List;

// A text table: its records are the lines of NAME.txt in the current directory, the field
// values separated by tabs.
public class CVTextDB extends CVTable {
    private final Path file;

    public CVTextDB(String name, String mode, int fields, int columns) {
        super(name, fields);
        file = Paths.get(name + ".txt");
        try {
            if (Files.exists(file))
                for (String line : Files.readAllLines(file, StandardCharsets.ISO_8859_1)) records.add(line.split("\t", -1));
        } catch (IOException e) {
            System.err.println(name + ": " + e.getMessage());
        }
    }

    protected void store() {
        List<String> lines = new ArrayList<>();
        for (String[] values : records) {
            StringBuilder line = new StringBuilder();
            for (int i = 0; i < values.length; i++) {
                if (i > 0) line.append('\t');
                line.append(values[i].replace('\t', ' ').replace('\n', ' ').replace('\r', ' '));
            }
            lines.add(line.toString());
        }
        try {
            Files.write(file, lines, StandardCharsets.ISO_8859_1);
        } catch (IOException e) {
            System.err.println(Name + ": " + e.getMessage());
        }
    }
}
