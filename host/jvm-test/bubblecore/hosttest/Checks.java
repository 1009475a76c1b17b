package bubblecore.hosttest;

/** Named checks that print as they go and count what failed. */
final class Checks {
    private int failed = 0;

    void check(boolean ok, String what) {
        System.out.println((ok ? "ok   " : "FAIL ") + what);
        if (!ok) ++failed;
    }

    void equal(Object actual, Object expected, String what) {
        boolean ok = expected == null ? actual == null : expected.equals(actual);
        check(ok, what + (ok ? "" : " (got " + actual + ", expected " + expected + ")"));
    }

    int failures() {
        return failed;
    }
}
