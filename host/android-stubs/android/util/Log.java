package android.util;

/** Stand-in of the platform's Log (android.jar is not on this machine): lines go to standard error. */
public final class Log {
    private Log() {}

    public static int e(String tag, String msg) {
        return print("E", tag, msg);
    }

    public static int w(String tag, String msg) {
        return print("W", tag, msg);
    }

    public static int i(String tag, String msg) {
        return print("I", tag, msg);
    }

    private static int print(String level, String tag, String msg) {
        System.err.println(level + "/" + tag + ": " + msg);
        return 0;
    }
}
