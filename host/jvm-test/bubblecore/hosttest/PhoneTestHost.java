package bubblecore.hosttest;

/**
 * What the phone glue's test needs beside the game (host/jvm/PhoneGlueNatives.cpp): the GL context
 * behind the stand-in GL view, its frames, and the driver's commands. Call everything but the
 * context's making on the view's GL thread.
 */
final class PhoneTestHost {
    private PhoneTestHost() {}

    static {
        System.loadLibrary("bubblecore");
        System.loadLibrary("bubblecore_phonetest");
    }

    /** A current context drawing into a width × height framebuffer; false when none can be made. */
    static native boolean makeContext(int width, int height);
    static native void destroyContext();
    /** The last frame as a PNG file; empty when saved, else the reason. */
    static native String saveFrame(String path);
    /** The boxes of the text lines the last frame drew: x, y, width, height, from the top-left. */
    static native int[] textBoxes();
    /** The random sources fixed, as bubble-sim's --seed fixes them. */
    static native void seed(long seed);
    /** Reduced motion, as bubble-sim's --reduced-motion has it; before the launch, on any thread. */
    static native void reduceMotion();
    /** One bubble-sim command on the running game; its one-line JSON answer. */
    static native String command(String line);
}
