package bubblecore.hosttest;

/**
 * The engine's frame loop run headless inside this JVM, driven by the commands of bubble-sim, plus
 * a few probes of the native side for the contract test. The game itself is libbubblecore, loaded
 * first, exactly as the phone loads it.
 */
public final class HeadlessGame {
    private HeadlessGame() {}

    static {
        System.loadLibrary("bubblecore");
        System.loadLibrary("bubblecore_testhost");
    }

    /** Options as bubble-sim takes them (--assets DIR, --now EPOCH, ...); false for bad options. */
    public static native boolean open(String[] options);
    /** One bubble-sim command; its one-line JSON answer. */
    public static native String command(String line);
    public static native void close();

    /** The open dialogs, top first, as the driver's state lists them (class and label texts). */
    public static String dialogs() {
        java.util.regex.Matcher m = java.util.regex.Pattern.compile("\"dialogs\":(\\[.*?\\])").matcher(command("state"));
        return m.find() ? m.group(1) : "";
    }

    /** Puts n receivers on the running scene, receiver i registered for the reply "probe" + i. */
    public static native void addProbes(int n);
    /**
     * Per receiver: replies that reached it; then, last, the replies that reached the wrong receiver
     * or ran off the main thread.
     */
    public static native int[] probeCounts();

    /** The running game screen wins its level, as its judgement would make it; false without one. */
    public static native boolean win();

    /** The native helpers' answers, as the game's dialogs get them. */
    public static native boolean isRewardedVideoReady();
    public static native int getRewardedVideoLoadingStatus();
    public static native String getIapLocalizedPrice(int index);
}
