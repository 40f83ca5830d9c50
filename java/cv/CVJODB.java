// A table reached through a JDBC data source. Without a driver for the source it keeps its
// records in memory for the run.
public class CVJODB extends CVTable {
    public final String DataSource, Protocol, Driver;

    public CVJODB(String dataSource, String protocol, String name, String driver, int fields) {
        super(name, fields);
        DataSource = dataSource; Protocol = protocol; Driver = driver;
    }

    protected void store() {}
}
