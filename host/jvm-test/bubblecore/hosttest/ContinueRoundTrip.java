package bubblecore.hosttest;

/** The rewarded-video continue, answered from a Java thread as a phone's ad service does. */
final class ContinueRoundTrip {
    private ContinueRoundTrip() {}

    static void run() {}
}
