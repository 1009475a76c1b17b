package android.content.pm;

/** Stand-in of the platform's ApplicationInfo (android.jar is not on this machine). */
public class ApplicationInfo {
    /** The application package's path. */
    public String sourceDir;
}
