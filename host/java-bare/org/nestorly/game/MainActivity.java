package org.nestorly.game;

/**
 * An older host activity that lacks the video and price methods: the native side must answer
 * false, 0 and the empty text without them.
 */
public final class MainActivity {
    private MainActivity() {}

    public static native void awardApkCoins(String key, int coins);
    public static native void addCoins(int coins);
    public static native void onShareStart();
    public static native void onShareComplete(Object platform, int code, String message);
    public static native boolean isAdRemoved();
    public static native void onActCreate();
    public static native int getMaxLevel();
    public static native void showTopDialog(String text);
}
