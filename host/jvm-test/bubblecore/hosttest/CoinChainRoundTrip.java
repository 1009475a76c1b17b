package bubblecore.hosttest;

import com.easyndk.classes.AndroidNDKHelper;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.nestorly.game.MainActivity;

/**
 * The coin chain on the level map, answered as a phone's ad service and store would: a video that
 * loads while the dialog polls, the hourly limit, and coins credited through addCoins while the
 * rewarded-coins dialog is open.
 */
final class CoinChainRoundTrip {
    private CoinChainRoundTrip() {}

    private static int mapCoins() {
        Matcher m = Pattern.compile("\"lbCoins\":\"(\\d+)\"").matcher(HeadlessGame.command("state"));
        return m.find() ? Integer.parseInt(m.group(1)) : -1;
    }

    private static boolean received(List<String> calls, String needle) {
        for (String call : calls) {
            if (call.contains(needle)) return true;
        }
        return false;
    }

    static void run(Checks checks) throws InterruptedException {
        PhoneAnswers.videoReady = false;
        PhoneAnswers.videoStatus = 0;
        HeadlessGame.command("store set ml 1");  // no check-in on entrance: the coin button starts the chain
        HeadlessGame.command("start");
        HeadlessGame.command("frames 2");
        PhoneAnswers.take();
        checks.check(HeadlessGame.command("button 1/0").contains("\"pressed\""), "the map's coin button is pressed");
        HeadlessGame.command("frames 12");
        List<String> calls = PhoneAnswers.take();
        checks.check(HeadlessGame.dialogs().contains("RewardCoinsLayer"), "the chain ends in the rewarded-coins dialog");
        checks.check(!HeadlessGame.dialogs().contains("GetCoinsLayout"), "the coin store did not stay");
        checks.check(received(calls, "getIapLocalizedPrice(3)"), "the store asked the phone for its prices");
        checks.check(received(calls, "loadRewardedVideoAd"), "no video was ready: the dialog asked for one");
        checks.check(HeadlessGame.dialogs().contains("Loading a video"), "the status line says a video is loading");

        PhoneAnswers.videoStatus = 3;
        HeadlessGame.command("frames 60");
        checks.check(HeadlessGame.dialogs().contains("all the videos for this hour"), "the hourly limit is shown");
        checks.check(HeadlessGame.command("button 1").contains("disabled"), "no video: the button is off");

        // The video loads between two polls: the button is on at the next one.
        PhoneAnswers.videoReady = true;
        HeadlessGame.command("frames 60");
        final Thread[] player = new Thread[1];
        PhoneAnswers.onMessage = json -> {
            if (!json.equals("{\"calling_method_name\":\"startRewardVideo\",\"calling_method_params\":{\"type\":\"1\"}}")) return;
            player[0] = new Thread(() -> AndroidNDKHelper.CPPNativeCallHandler("{\"calling_method_name\":\"onAdVideoRewarded\"}"));
            player[0].start();
        };
        int before = mapCoins();
        checks.check(HeadlessGame.command("button 1").contains("\"pressed\""), "a ready video can be watched");
        checks.check(player[0] != null, "the phone plays the video");
        if (player[0] != null) player[0].join();
        MainActivity.addCoins(40);  // the phone credits the reward on the main thread
        HeadlessGame.command("frames 60");
        checks.equal(mapCoins(), before + 40, "the credited coins show on the map within a second");
        checks.check(HeadlessGame.dialogs().contains("UpModeLockLayer"), "the reward is confirmed on top");
        checks.check(HeadlessGame.dialogs().contains("RewardCoinsLayer"), "the rewarded-coins dialog stays open beneath");
        PhoneAnswers.onMessage = null;
        PhoneAnswers.videoReady = false;
        PhoneAnswers.videoStatus = 0;
    }
}
