package bubblecore.hosttest;

import com.easyndk.classes.AndroidNDKHelper;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.nestorly.game.MainActivity;

/**
 * The host contract on a real JVM: the game's library loaded with System.loadLibrary, every
 * exported function called from Java, every static call and message answered from Java, replies
 * sent from Java threads. Run with the full activity ("full") or with an older one that lacks the
 * video and price methods ("bare"). Exits 1 naming every failed check.
 *
 * Usage: HostJvmTest full|bare ASSET_DIR
 */
public final class HostJvmTest {
    private static final Checks checks = new Checks();

    private static void check(boolean ok, String what) {
        checks.check(ok, what);
    }

    private static void equal(Object actual, Object expected, String what) {
        checks.equal(actual, expected, what);
    }

    private static String run(String line) {
        String answer = HeadlessGame.command(line);
        if (answer.startsWith("{\"error\"")) System.out.println("     " + line + " -> " + answer);
        return answer;
    }

    private static void frames(int n) {
        run("frames " + n);
    }

    private static int coins() {
        Matcher m = Pattern.compile("\"coins\":(-?\\d+)").matcher(run("progress"));
        return m.find() ? Integer.parseInt(m.group(1)) : Integer.MIN_VALUE;
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 2 || !(args[0].equals("full") || args[0].equals("bare"))) {
            System.err.println("usage: HostJvmTest full|bare ASSET_DIR");
            System.exit(2);
        }
        Path data = Files.createTempDirectory("bubble-jvm");
        check(HeadlessGame.open(new String[] {"--assets", args[1], "--data", data.toString(),
                  "--now", "1700000000", "--seed", "7"}), "the headless game opens inside the JVM");
        try {
            if (args[0].equals("full")) full();
            else bare();
        } finally {
            HeadlessGame.close();
        }
        if (checks.failures() > 0) {
            System.out.println(checks.failures() + " check(s) failed");
            System.exit(1);
        }
        System.out.println("all checks passed");
    }

    // The static calls answered by an activity that has every method.
    private static void staticCalls() {
        PhoneAnswers.take();
        PhoneAnswers.videoReady = true;
        PhoneAnswers.videoStatus = 3;
        PhoneAnswers.prices.put(0, "\u20ac0,99 \ud83c\udf88");
        PhoneAnswers.prices.put(1, "a\u0000b");
        check(HeadlessGame.isRewardedVideoReady(), "isRewardedVideoReady answers Java's true");
        equal(HeadlessGame.getRewardedVideoLoadingStatus(), 3, "getRewardedVideoLoadingStatus answers Java's value");
        equal(HeadlessGame.getIapLocalizedPrice(0), "\u20ac0,99 \ud83c\udf88",
              "a price outside the Basic Multilingual Plane survives the round trip");
        equal(HeadlessGame.getIapLocalizedPrice(1), "a\u0000b", "a price with an embedded NUL survives");
        equal(HeadlessGame.getIapLocalizedPrice(2), "", "a price Java answers null for is empty");
        equal(PhoneAnswers.take().size(), 5, "each static call reached Java once");
        PhoneAnswers.videoReady = false;
        PhoneAnswers.videoStatus = 0;
    }

    private static void exportedFunctions() {
        check(run("play 1").contains("\"ok\""), "a game screen runs");
        int before = coins();
        MainActivity.awardApkCoins("apk_install", 30);
        MainActivity.awardApkCoins("apk_install", 30);
        equal(coins(), before + 30, "awardApkCoins credits a key once");
        MainActivity.awardApkCoins("coins", 4);
        equal(coins(), before + 34, "a grant key named like a progress key only grants");
        MainActivity.addCoins(6);
        equal(coins(), before + 40, "addCoins credits the coins");
        MainActivity.onShareStart();
        MainActivity.onActCreate();
        MainActivity.onShareComplete(null, 200, "shared \ud83c\udf88");  // no listener: nothing happens
        equal(coins(), before + 40, "a share result with no win dialog changes nothing");
        run("store set ml 12");
        equal(MainActivity.getMaxLevel(), 12, "getMaxLevel answers the frontier");
        check(!MainActivity.isAdRemoved(), "isAdRemoved answers false by default");
        run("store set adr 1");
        check(MainActivity.isAdRemoved(), "isAdRemoved answers the stored flag");

        MainActivity.showTopDialog(null);
        equal(HeadlessGame.dialogs(), "[]", "showTopDialog with null shows nothing");
        MainActivity.showTopDialog("Hello \ud83c\udf88");
        frames(1);
        String dialogs = HeadlessGame.dialogs();
        check(dialogs.contains("UpModeLockLayer") && dialogs.contains("Hello \ud83c\udf88"),
              "showTopDialog shows its text in the message dialog: " + dialogs);
    }

    // Eight Java threads reply at once; every reply reaches its own receiver on the main thread.
    private static void threadedReplies() throws InterruptedException {
        final int threads = 8, each = 250;
        HeadlessGame.addProbes(threads);
        List<Thread> started = new ArrayList<>();
        for (int t = 0; t < threads; ++t) {
            final int index = t;
            Thread thread = new Thread(() -> {
                for (int i = 0; i < each; ++i) {
                    AndroidNDKHelper.CPPNativeCallHandler("{\"calling_method_name\":\"probe" + index
                        + "\",\"calling_method_params\":{\"to\":" + index + ",\"i\":" + i + "}}");
                }
            });
            thread.start();
            started.add(thread);
        }
        long deadline = System.nanoTime() + 20_000_000_000L;
        int delivered = 0;
        while (delivered < threads * each && System.nanoTime() < deadline) {
            frames(1);
            delivered = 0;
            int[] counts = HeadlessGame.probeCounts();
            for (int c : counts) delivered += c;
        }
        for (Thread thread : started) thread.join();
        frames(2);
        int[] counts = HeadlessGame.probeCounts();
        for (int t = 0; t < threads; ++t) equal(counts[t], each, "thread " + t + "'s replies all reached its receiver");
        equal(counts[threads], 0, "no reply reached the wrong receiver or ran off the main thread");
    }

    // A share result from the host reaches the win dialog: 3 coins once per level, only for code 200.
    private static void shareToWinDialog() {
        run("play 3");
        check(HeadlessGame.win(), "the level is won");
        for (int i = 0; i < 600 && !HeadlessGame.dialogs().contains("GameWinLayer"); ++i) frames(1);
        check(HeadlessGame.dialogs().contains("GameWinLayer"), "the win dialog is open");
        int before = coins();
        MainActivity.onShareComplete(null, 500, "cancelled");
        equal(coins(), before, "a failed share pays nothing");
        MainActivity.onShareComplete(null, 200, "shared \ud83c\udf88");
        equal(coins(), before + 3, "a successful share pays 3 coins");
        MainActivity.onShareComplete(null, 200, "again");
        equal(coins(), before + 3, "a second share of the level pays nothing more");
    }

    // Coins the host credits reach the level map's label within a second.
    private static void coinsReachTheMap() {
        run("start");
        Matcher label = Pattern.compile("\"lbCoins\":\"(\\d+)\"").matcher(run("state"));
        check(label.find(), "the level map shows its coins");
        int shown = Integer.parseInt(label.group(1));
        MainActivity.addCoins(7);
        frames(60);
        label = Pattern.compile("\"lbCoins\":\"(\\d+)\"").matcher(run("state"));
        check(label.find() && Integer.parseInt(label.group(1)) == shown + 7,
              "addCoins shows on the map's label within a second");

        // The lives alarm reaches Java as bridge messages.
        run("store set life 2");
        PhoneAnswers.take();
        run("background");
        equal(PhoneAnswers.take(), List.of("{\"calling_method_name\":\"canncelAllAlarm\"}",
                  "{\"calling_method_name\":\"startAlarm\",\"calling_method_params\":{\"delaySeconds\":\"4500\"}}"),
              "going to the background with 2 lives sets the alarm");
        run("foreground");
        equal(PhoneAnswers.take(), List.of("{\"calling_method_name\":\"canncelAllAlarm\"}"),
              "coming back cancels the alarms");
    }

    private static void full() throws Exception {
        staticCalls();
        exportedFunctions();
        threadedReplies();
        ContinueRoundTrip.run(checks);
        shareToWinDialog();
        coinsReachTheMap();
        CoinChainRoundTrip.run(checks);
    }

    // An activity without the video and price methods: false, 0 and the empty text.
    private static void bare() {
        check(!HeadlessGame.isRewardedVideoReady(), "without the method no video is ready");
        equal(HeadlessGame.getRewardedVideoLoadingStatus(), 0, "without the method the status is 0");
        equal(HeadlessGame.getIapLocalizedPrice(0), "", "without the method the price is empty");
        String log = run("log");
        check(log.contains("main: JNI_OnLoad"), "the library entry wrote its line under the tag main");
        check(log.contains("Failed to find static method org/nestorly/game/MainActivity.getIapLocalizedPrice"),
              "the failed lookup is logged");
        int before = coins();
        MainActivity.addCoins(5);
        equal(coins(), before + 5, "the exported functions still work");
    }
}
