package org.nestorly.game;

/**
 * The native entries of the activity glue (jni/BubbleNativeExports.cpp in libbubblecore). The
 * surface and frame entries are called on the GL thread by {@link BubbleRenderer}; the others are
 * queued onto the GL thread by {@link BubbleActivity} and {@link BubbleGLView}, and the native side
 * queues them there again should one come from elsewhere.
 */
public final class BubbleNative {
    private BubbleNative() {}

    /**
     * What the host hands over at start: the application package's path, the private files folder
     * (the progress store lives there), the device's two-letter language and its identifier.
     * Answers null when the game can start, else the reason, which the activity shows.
     */
    public static native String start(String packagePath, String filesDir, String language, String deviceId);

    public static native void surfaceCreated();
    public static native void surfaceChanged(int width, int height);
    /** One frame of the game, timed by the native side; false once the game has ended. */
    public static native boolean drawFrame();

    /** A pointer's masked MotionEvent action, its id and its position in surface pixels. */
    public static native void touch(int action, int pointerId, float x, float y);
    /** A KeyEvent key code (the back and menu keys are the game's) going down or up. */
    public static native void key(int keyCode, boolean down);
    public static native void pause();
    public static native void resume();
    public static native void lowMemory();
}
