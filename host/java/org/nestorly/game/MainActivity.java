package org.nestorly.game;

import bubblecore.hosttest.PhoneAnswers;

/**
 * The host activity's contract with the native game, as the game sees it: the static methods that
 * the native side calls and the native functions that the host calls. On a phone this class is the
 * Android activity, which the game's {@link BubbleActivity} starts and draws; here it answers from
 * {@link PhoneAnswers}, which the test host sets.
 */
public final class MainActivity extends BubbleActivity {

    public static boolean isRewardedVideoReady() {
        return PhoneAnswers.record("isRewardedVideoReady", PhoneAnswers.videoReady);
    }

    public static void loadRewardedVideoAd() {
        PhoneAnswers.record("loadRewardedVideoAd", null);
    }

    public static int getRewardedVideoLoadingStatus() {
        return PhoneAnswers.record("getRewardedVideoLoadingStatus", PhoneAnswers.videoStatus);
    }

    public static String getIapLocalizedPrice(int index) {
        String price = PhoneAnswers.prices.get(index);
        return PhoneAnswers.record("getIapLocalizedPrice(" + index + ")", price);
    }

    public static native void awardApkCoins(String key, int coins);
    public static native void addCoins(int coins);
    public static native void onShareStart();
    public static native void onShareComplete(Object platform, int code, String message);
    public static native boolean isAdRemoved();
    public static native void onActCreate();
    public static native int getMaxLevel();
    public static native void showTopDialog(String text);
}
