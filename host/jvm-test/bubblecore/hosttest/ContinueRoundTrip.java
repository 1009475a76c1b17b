package bubblecore.hosttest;

import com.easyndk.classes.AndroidNDKHelper;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** The rewarded-video continue, answered from a Java thread as a phone's ad service does. */
final class ContinueRoundTrip {
    private ContinueRoundTrip() {}

    private static int shotsLeft(String state) {
        Matcher m = Pattern.compile("\"leftBubbleCount\":(-?\\d+)").matcher(state);
        return m.find() ? Integer.parseInt(m.group(1)) : -1;
    }

    static void run(Checks checks) throws InterruptedException {
        PhoneAnswers.videoReady = true;
        final Thread[] player = new Thread[1];
        PhoneAnswers.onMessage = json -> {
            if (!json.equals("{\"calling_method_name\":\"startRewardVideo\",\"calling_method_params\":{\"type\":\"2\"}}")) return;
            // The video plays on the ad service's thread, which reports the reward when it ends.
            player[0] = new Thread(() -> {
                try {
                    Thread.sleep(50);
                } catch (InterruptedException e) {
                    return;
                }
                AndroidNDKHelper.CPPNativeCallHandler("{\"calling_method_name\":\"onAdVideoRewarded\"}");
            });
            player[0].start();
        };
        HeadlessGame.command("play 10");
        for (int shot = 0; shot < 60 && !HeadlessGame.dialogs().contains("GameBack"); ++shot) {
            HeadlessGame.command("shoot 60");
            HeadlessGame.command("settle");
        }
        checks.check(HeadlessGame.dialogs().contains("GameBack"), "out of bubbles, the continue dialog is open");
        checks.equal(shotsLeft(HeadlessGame.command("state")), 0, "no bubbles are left");
        HeadlessGame.command("frames 12");  // the dialog has popped in
        PhoneAnswers.take();
        checks.check(HeadlessGame.command("button 3").contains("\"pressed\":\"3\""), "the video continue is offered while a video is ready");
        checks.check(PhoneAnswers.take().contains(
                         "{\"calling_method_name\":\"startRewardVideo\",\"calling_method_params\":{\"type\":\"2\"}}"),
                     "the dialog asked the host for a video");
        checks.check(player[0] != null, "the phone plays the video");
        if (player[0] != null) player[0].join();
        HeadlessGame.command("frames 2");
        checks.equal(shotsLeft(HeadlessGame.command("state")), 3, "the reward from the Java thread granted three bubbles");
        checks.check(!HeadlessGame.dialogs().contains("GameBack"), "the continue dialog closed");
        PhoneAnswers.onMessage = null;
        PhoneAnswers.videoReady = false;
    }
}
