package bubblecore.hosttest;

import android.app.Activity;
import android.content.Context;
import android.media.MediaPlayer;
import android.media.SoundPool;
import android.opengl.GLSurfaceView;
import android.view.KeyEvent;
import android.view.MotionEvent;
import android.view.View;
import android.widget.TextView;
import java.awt.image.BufferedImage;
import java.io.BufferedReader;
import java.io.File;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.function.BooleanSupplier;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import javax.imageio.ImageIO;
import org.nestorly.game.MainActivity;

/**
 * The phone's activity glue on a real JVM, played as a phone user plays: the host's MainActivity
 * (a BubbleActivity) created and resumed on this thread, its stand-in GL view drawing every frame
 * with libbubblecore's OpenGL ES renderer on a GL thread of its own (EGL surfaceless), the assets
 * read from the packed application package, and touches and keys delivered as the platform
 * delivers them. Frames are saved as PNG files and the map and the win dialog compared with the
 * desktop renderer's screenshots of the same moments (bubble-sim).
 *
 * "play": launch, the map, level 1's start dialog, level 1 won by touches (a second finger and a
 * pause in the middle, the surface lost and made again), the win dialog, the map, the back key
 * ending the activity. "restart": a new process on the same files folder keeps the progress.
 * A damaged package is refused with the reason shown. Exits 1 naming every failed check.
 *
 * Usage: PhoneGlueJvmTest play|restart|damaged PACKAGE FILES_DIR OUT_DIR [BUBBLE_SIM ASSET_TREE]
 */
public final class PhoneGlueJvmTest {
    private static final Checks checks = new Checks();
    private static final int WIDTH = 640, HEIGHT = 960;  // twice the design size: touches land exactly
    private static final float SCALE = 2;
    // Level 1's winning shots, each after a swap where the replay swaps first: read from its golden
    // replay (BUBBLE_LEVEL1_REPLAY) so the route follows the level when the replays are recorded again.
    private static double[] SHOTS;
    private static boolean[] SWAP_BEFORE;
    private static final double MAX_DIFFERING_SHARE = 0.005;
    private static final int TOLERANCE = 16, TEXT_MARGIN = 2;

    private static Activity activity;
    private static GLSurfaceView view;
    private static File out;

    public static void main(String[] args) throws Exception {
        if (args.length < 4) {
            System.err.println("usage: PhoneGlueJvmTest play|restart|damaged PACKAGE FILES_DIR OUT_DIR [BUBBLE_SIM ASSET_TREE]");
            System.exit(2);
        }
        Context.standInPackage = args[1];
        Context.standInFilesDir = new File(args[2]);
        Context.standInFilesDir.mkdirs();
        out = new File(args[3]);
        out.mkdirs();
        GLSurfaceView.standInWidth = WIDTH;
        GLSurfaceView.standInHeight = HEIGHT;
        GLSurfaceView.standInContext = new GLSurfaceView.StandInContext() {
            public boolean make(int width, int height) {
                return PhoneTestHost.makeContext(width, height);
            }

            public void destroy() {
                PhoneTestHost.destroyContext();
            }
        };
        switch (args[0]) {
            case "play":
                if (args.length != 6) throw new IllegalArgumentException("play needs BUBBLE_SIM and ASSET_TREE");
                readWinningShots(System.getenv("BUBBLE_LEVEL1_REPLAY"));
                play(args[4], args[5]);
                break;
            case "restart":
                restart();
                break;
            default:
                damaged();
        }
        if (checks.failures() > 0) {
            System.out.println(checks.failures() + " check(s) failed");
            System.exit(1);
        }
        System.out.println("all checks passed");
        System.exit(0);  // the GL thread is the view's, as on a phone: it goes with the process
    }

    // --- the phone user's session ---

    private static void play(String bubbleSim, String assetTree) throws Exception {
        // The map's light behind the current level turns with the real time, which the phone's frames
        // follow and bubble-sim's do not: both sides play with it still, so that frames compare.
        PhoneTestHost.reduceMotion();
        launch();
        check(view.standInFramesDrawn() > 0, "the GL view draws frames on its own thread");
        String state = waitForScene("LevelLayer", 20);
        check(state.contains("\"scene\":\"LevelLayer\""), "the title hands over to the level map");
        waitSeconds(1);
        Frame map = saveFrame("phone-map");

        tapButton("0");  // the first level's icon
        waitFor("the level start dialog", () -> topDialog().equals("LevelDetailLayer"), 10);
        waitSeconds(0.5);
        saveFrame("phone-level-start");
        onGl(() -> {
            PhoneTestHost.seed(1);  // the game screen draws as level-001.replay's did
            return null;
        });
        tapButton("1");  // play
        waitFor("the game screen taking input", () -> {
            String s = command("state");
            return s.contains("\"scene\":\"GameScene\"") && s.contains("\"controlsEnabled\":true")
                && s.contains("\"busy\":false");
        }, 15);
        check(musicStarted(), "the level's music plays through the Java music player: " + playerCalls());
        // A touch within 0.4 s of a new screen is taken for a double tap's second and reaches nothing.
        waitSeconds(0.6);

        int left = intField(command("state"), "leftBubbleCount");
        for (int shot = 0; shot < SHOTS.length; ++shot) {
            if (SWAP_BEFORE[shot]) {
                tapButton("1");  // the swap button
                waitFor("the swap to end", PhoneGlueJvmTest::readyForShot, 10);
            }
            shoot(SHOTS[shot], shot == 0);
            if (shot == SHOTS.length - 1) break;
            waitFor("shot " + (shot + 1) + " to settle", PhoneGlueJvmTest::readyForShot, 20);
            String after = command("state");
            check(intField(after, "leftBubbleCount") == left - shot - 1,
                  "shot " + (shot + 1) + " fired, and only it (" + (left - shot - 1) + " left)"
                      + (intField(after, "leftBubbleCount") == left - shot - 1 ? "" : ": " + after));
            if (shot == 0) pauseAndResume();
            if (shot == 1) loseAndRemakeSurface();
        }
        waitFor("the win dialog", () -> topDialog().equals("GameWinLayer"), 30);
        waitSeconds(3);  // the stars and the score have counted up
        Frame win = saveFrame("phone-win");
        check(!effectsPlayed().isEmpty(), "effects played through the Java effect pool: " + effectsPlayed());

        compareWithDesktop(bubbleSim, assetTree, map, win);

        tapButton("0");  // back to the map
        waitForScene("LevelLayer", 15);
        check(true, "the win dialog's map button leads back to the map");
        // The map may open a dialog of its own on the way back (the coins after a win): the back key
        // closes that first.
        for (int i = 0; i < 3 && !topDialog().isEmpty(); ++i) {
            String dialog = topDialog();
            key(KeyEvent.KEYCODE_BACK);
            waitFor("the back key to close " + dialog, () -> !topDialog().equals(dialog), 10);
        }
        check(topDialog().isEmpty() && !activity.isFinishing(), "the back key closes the map's dialogs, not the activity");
        key(KeyEvent.KEYCODE_BACK);
        waitFor("the activity to finish", activity::isFinishing, 10);
        check(activity.isFinishing(), "the back key on the map ends the activity");
        activity.standInPause();
        activity.standInDestroy();
    }

    // A new process on the same files folder: the level won before is kept.
    private static void restart() throws Exception {
        check(new File(Context.standInFilesDir, "UserDefault.sqlite").isFile(),
              "the progress store lives in the files folder");
        launch();
        waitForScene("LevelLayer", 20);
        String progress = command("progress");
        check(intField(progress, "ml") >= 2, "after a restart level 2 is open: " + progress);
        String score = command("store get score1");
        check(score.matches(".*\"value\":\"[1-9]\\d*\".*"), "after a restart level 1's score is kept: " + score);
        activity.standInPause();
        activity.standInDestroy();
    }

    // A damaged package: the activity shows why instead of the game.
    private static void damaged() {
        activity = new MainActivity();
        activity.standInCreate();
        View content = activity.standInContentView();
        String shown = content instanceof TextView ? ((TextView) content).getText().toString() : "";
        check(shown.startsWith("The game cannot start: ") && shown.contains(Context.standInPackage),
              "a damaged package is refused and the activity shows why: " + shown);
        activity.standInResume();
        activity.standInPause();
        activity.standInDestroy();
    }

    private static void launch() throws InterruptedException {
        activity = new MainActivity();
        activity.standInCreate();
        activity.standInResume();
        View content = activity.standInContentView();
        check(content instanceof GLSurfaceView, "the activity shows the game's GL view");
        view = (GLSurfaceView) content;
        waitFor("the first frames", () -> view.standInFramesDrawn() > 2, 20);
    }

    // Alarms and music as the lifecycle has them: the host is asked for an alarm while lives are
    // short, the music pauses and comes back through the Java player.
    private static void pauseAndResume() throws Exception {
        PhoneAnswers.take();
        int calls = playerCalls().size();
        activity.standInPause();
        List<String> sent = PhoneAnswers.take();
        check(sent.toString().contains("canncelAllAlarm") && sent.toString().contains("startAlarm"),
              "going to the background with lives short asks the host for an alarm: " + sent);
        check(playerCalls().subList(calls, playerCalls().size()).contains("pause"),
              "going to the background pauses the music player");
        long frames = view.standInFramesDrawn();
        waitSeconds(0.3);
        check(view.standInFramesDrawn() == frames, "no frames are drawn while paused");
        activity.standInResume();
        waitFor("frames after the resume", () -> view.standInFramesDrawn() > frames + 2, 10);
        check(PhoneAnswers.take().toString().contains("canncelAllAlarm"), "coming back cancels the alarms");
        List<String> all = playerCalls(), after = all.subList(calls, all.size());
        check(after.lastIndexOf("start") > after.indexOf("pause"), "coming back resumes the music: " + after);
        check(readyForShot(), "the game takes input again after the resume");
    }

    // The surface goes (its context with every texture) and comes back: the game draws on.
    private static void loseAndRemakeSurface() throws Exception {
        Frame before = saveFrame("phone-before-surface-loss");
        view.surfaceDestroyed(null);
        view.surfaceCreated(null);
        long frames = view.standInFramesDrawn();
        waitFor("frames on the new surface", () -> view.standInFramesDrawn() > frames + 10, 10);
        Frame after = saveFrame("phone-after-surface-loss");
        double share = differingShare(before, after, after.textBoxes);
        check(share <= MAX_DIFFERING_SHARE,
              String.format("the new surface shows the board as before, every picture reloaded (%.3f %% of pixels differ)",
                            100 * share));
        check(readyForShot(), "the game goes on after the surface came back");
    }

    private static List<String> playerCalls() {
        synchronized (MediaPlayer.standInCalls) {
            return new ArrayList<>(MediaPlayer.standInCalls);
        }
    }

    private static boolean musicStarted() {
        List<String> calls = playerCalls();
        return calls.stream().anyMatch(c -> c.startsWith("source sounds/")) && calls.contains("start");
    }

    private static List<String> effectsPlayed() {
        synchronized (SoundPool.standInPlayed) {
            return new ArrayList<>(SoundPool.standInPlayed);
        }
    }

    // --- touches and keys, as the platform delivers them (on this, the UI thread) ---

    private static void touch(int action, int index, int[] ids, float[] xs, float[] ys) {
        view.dispatchTouchEvent(MotionEvent.standIn(action, index, ids, xs, ys));
    }

    private static float[] toPixels(double x, double y) {
        return new float[] {(float) (x * SCALE), (float) ((480 - y) * SCALE)};
    }

    private static void tapButton(String path) throws InterruptedException {
        String where = command("where " + path);
        Matcher m = Pattern.compile("\"at\":\\[(-?[\\d.]+),(-?[\\d.]+)\\]").matcher(where);
        if (!m.find()) {
            check(false, "button " + path + " is there to tap: " + where);
            return;
        }
        float[] p = toPixels(Double.parseDouble(m.group(1)), Double.parseDouble(m.group(2)));
        touch(MotionEvent.ACTION_DOWN, 0, new int[] {0}, new float[] {p[0]}, new float[] {p[1]});
        waitSeconds(0.05);
        touch(MotionEvent.ACTION_UP, 0, new int[] {0}, new float[] {p[0]}, new float[] {p[1]});
        waitSeconds(0.1);
    }

    // Aims at DEG and lifts the finger there; with a second finger, another one comes down and goes
    // up elsewhere meanwhile, which the game must not notice.
    private static void shoot(double degrees, boolean secondFinger) throws InterruptedException {
        String at = command("aimpoint " + degrees);
        float[] p = toPixels(number(at, "x"), number(at, "y"));
        float[] start = toPixels(160, 200);
        touch(MotionEvent.ACTION_DOWN, 0, new int[] {7}, new float[] {start[0]}, new float[] {start[1]});
        waitSeconds(0.05);
        if (secondFinger) {
            touch(MotionEvent.ACTION_POINTER_DOWN, 1, new int[] {7, 8}, new float[] {start[0], 40}, new float[] {start[1], 300});
            touch(MotionEvent.ACTION_MOVE, 0, new int[] {7, 8}, new float[] {p[0], 60}, new float[] {p[1], 320});
            waitSeconds(0.05);
            touch(MotionEvent.ACTION_POINTER_UP, 1, new int[] {7, 8}, new float[] {p[0], 60}, new float[] {p[1], 320});
            waitSeconds(0.05);
            check(command("state").contains("\"busy\":false"), "a second finger neither fires nor ends the touch");
        }
        touch(MotionEvent.ACTION_MOVE, 0, new int[] {7}, new float[] {p[0]}, new float[] {p[1]});
        waitSeconds(0.05);
        touch(MotionEvent.ACTION_UP, 0, new int[] {7}, new float[] {p[0]}, new float[] {p[1]});
        waitSeconds(0.1);
    }

    private static void key(int code) throws InterruptedException {
        activity.standInKey(new KeyEvent(KeyEvent.ACTION_DOWN, code));
        activity.standInKey(new KeyEvent(KeyEvent.ACTION_UP, code));
        waitSeconds(0.1);
    }

    // --- the game, judged on its own thread ---

    private static <T> T onGl(Callable<T> work) throws InterruptedException {
        CountDownLatch done = new CountDownLatch(1);
        List<T> answer = new ArrayList<>();
        List<Exception> failure = new ArrayList<>();
        view.queueEvent(() -> {
            try {
                answer.add(work.call());
            } catch (Exception e) {
                failure.add(e);
            }
            done.countDown();
        });
        if (!done.await(20, TimeUnit.SECONDS)) throw new IllegalStateException("the GL thread does not answer");
        if (!failure.isEmpty()) throw new IllegalStateException(failure.get(0));
        return answer.get(0);
    }

    private static String command(String line) {
        try {
            return onGl(() -> PhoneTestHost.command(line));
        } catch (InterruptedException e) {
            throw new IllegalStateException(e);
        }
    }

    private static boolean readyForShot() {
        String s = command("state");
        return s.contains("\"controlsEnabled\":true") && s.contains("\"busy\":false") && s.contains("\"dialogs\":[]");
    }

    private static String topDialog() {
        Matcher m = Pattern.compile("\"dialogs\":\\[\\{\"class\":\"(\\w+)\"").matcher(command("state"));
        return m.find() ? m.group(1) : "";
    }

    private static String waitForScene(String scene, double seconds) throws InterruptedException {
        waitFor("the " + scene + " screen", () -> command("state").contains("\"scene\":\"" + scene + "\""), seconds);
        return command("state");
    }

    private static void waitFor(String what, BooleanSupplier condition, double seconds) throws InterruptedException {
        long end = System.nanoTime() + (long) (seconds * 1e9);
        while (System.nanoTime() < end) {
            activity.standInRunUiQueue();
            if (condition.getAsBoolean()) return;
            Thread.sleep(50);
        }
        check(false, "waited " + seconds + " s for " + what);
        throw new IllegalStateException("gave up waiting for " + what);
    }

    private static void waitSeconds(double seconds) throws InterruptedException {
        long end = System.nanoTime() + (long) (seconds * 1e9);
        while (System.nanoTime() < end) {
            activity.standInRunUiQueue();
            Thread.sleep(10);
        }
    }

    private static double number(String json, String field) {
        Matcher m = Pattern.compile("\"" + field + "\":(-?[\\d.eE+-]+)").matcher(json);
        if (!m.find()) throw new IllegalStateException("no " + field + " in " + json);
        return Double.parseDouble(m.group(1));
    }

    private static int intField(String json, String field) {
        Matcher m = Pattern.compile("\"" + field + "\":\"?(-?\\d+)").matcher(json);
        return m.find() ? Integer.parseInt(m.group(1)) : Integer.MIN_VALUE;
    }

    private static void check(boolean ok, String what) {
        checks.check(ok, what);
    }

    // --- frames and their comparison with the desktop's ---

    private static final class Frame {
        final File file;
        final int[] textBoxes;

        Frame(File file, int[] textBoxes) {
            this.file = file;
            this.textBoxes = textBoxes;
        }
    }

    private static Frame saveFrame(String name) throws InterruptedException {
        File file = new File(out, name + ".png");
        int[][] boxes = new int[1][];
        String error = onGl(() -> {
            boxes[0] = PhoneTestHost.textBoxes();
            return PhoneTestHost.saveFrame(file.getPath());
        });
        check(error.isEmpty(), "frame saved as " + file + (error.isEmpty() ? "" : ": " + error));
        return new Frame(file, boxes[0]);
    }

    // The inputs of a level-1 replay: "key tab" swaps, "shoot DEG" fires; any other input is a route
    // this test cannot play on the phone.
    private static void readWinningShots(String replay) throws IOException {
        if (replay == null) throw new IllegalArgumentException("BUBBLE_LEVEL1_REPLAY names no replay");
        Pattern input = Pattern.compile("\"input\":\"([^\"]*)\"");
        List<Double> shots = new ArrayList<>();
        List<Boolean> swaps = new ArrayList<>();
        boolean swap = false;
        for (String line : java.nio.file.Files.readAllLines(new File(replay).toPath(), StandardCharsets.UTF_8)) {
            Matcher m = input.matcher(line);
            if (!m.find()) continue;
            String in = m.group(1);
            if (in.equals("play 1")) continue;
            if (in.equals("key tab")) {
                swap = true;
            } else if (in.startsWith("shoot ")) {
                shots.add(Double.parseDouble(in.substring(6)));
                swaps.add(swap);
                swap = false;
            } else {
                throw new IllegalArgumentException(replay + ": an input this test cannot play: " + in);
            }
        }
        // The pause and the surface loss happen between the first three shots.
        if (shots.size() < 3) throw new IllegalArgumentException(replay + ": fewer than three shots");
        SHOTS = new double[shots.size()];
        SWAP_BEFORE = new boolean[shots.size()];
        for (int i = 0; i < SHOTS.length; ++i) {
            SHOTS[i] = shots.get(i);
            SWAP_BEFORE[i] = swaps.get(i);
        }
    }

    // The desktop renderer's screenshots of the same two moments, from bubble-sim on the unpacked
    // tree: the map after launch, and the win dialog after the same route and shots.
    private static void compareWithDesktop(String bubbleSim, String assetTree, Frame map, Frame win) throws Exception {
        File desktopMap = new File(out, "desktop-map.png"), desktopWin = new File(out, "desktop-win.png");
        StringBuilder script = new StringBuilder();
        script.append("start\nwait 1\nscreenshot ").append(desktopMap).append(" 2\n");
        script.append("button 0\nwait 0.5\nbutton 1\nframes 2\nsettle\nwait 0.6\n");
        for (int shot = 0; shot < SHOTS.length; ++shot) {
            if (SWAP_BEFORE[shot]) script.append("button 1\nsettle\n");
            script.append("shoot ").append(SHOTS[shot]).append("\nsettle\n");
        }
        script.append("wait 3\nscreenshot ").append(desktopWin).append(" 2\nstate\nquit\n");
        String answers = runBubbleSim(bubbleSim, assetTree, script.toString());
        check(!answers.contains("\"error\""), "bubble-sim plays the same route: " + answers.replace('\n', ' '));
        compare("the level map", map, desktopMap);
        compare("the win dialog", win, desktopWin);
    }

    private static String runBubbleSim(String bubbleSim, String assetTree, String script) throws IOException, InterruptedException {
        File data = new File(out, "desktop-data");
        data.mkdirs();
        ProcessBuilder builder = new ProcessBuilder(bubbleSim, "--assets", assetTree, "--seed", "1", "--data", data.getPath(),
                                                    "--reduced-motion");
        builder.redirectError(ProcessBuilder.Redirect.INHERIT);
        Process process = builder.start();
        try (Writer in = new OutputStreamWriter(process.getOutputStream(), StandardCharsets.UTF_8)) {
            in.write(script);
        }
        StringBuilder answers = new StringBuilder();
        try (BufferedReader reader = new BufferedReader(new InputStreamReader(process.getInputStream(), StandardCharsets.UTF_8))) {
            for (String line; (line = reader.readLine()) != null;) answers.append(line).append('\n');
        }
        if (!process.waitFor(120, TimeUnit.SECONDS)) process.destroyForcibly();
        return answers.toString();
    }

    private static void compare(String what, Frame phone, File desktop) throws IOException {
        if (!desktop.isFile()) {
            check(false, what + ": the desktop screenshot " + desktop + " was not made");
            return;
        }
        BufferedImage a = ImageIO.read(phone.file), b = ImageIO.read(desktop);
        double share = differingShare(a, b, phone.textBoxes, new File(out, phone.file.getName().replace(".png", "-diff.png")));
        check(share <= MAX_DIFFERING_SHARE,
              String.format("%s drawn through the Java glue matches the desktop's: %.3f %% of the pixels outside text "
                            + "differ by more than %d of 255 (at most %.1f %%)",
                            what, 100 * share, TOLERANCE, 100 * MAX_DIFFERING_SHARE));
    }

    private static double differingShare(Frame a, Frame b, int[] textBoxes) throws IOException {
        return differingShare(ImageIO.read(a.file), ImageIO.read(b.file), textBoxes, null);
    }

    // The share of the pixels outside the text boxes (widened by TEXT_MARGIN) of which a colour
    // channel is more than TOLERANCE apart; 1 for pictures of different sizes. `diff` (when given)
    // shows the differing pixels in red over a grey of the difference.
    private static double differingShare(BufferedImage a, BufferedImage b, int[] textBoxes, File diff) throws IOException {
        if (a == null || b == null || a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return 1;
        int w = a.getWidth(), h = a.getHeight();
        boolean[] text = new boolean[w * h];
        for (int i = 0; i + 3 < textBoxes.length; i += 4) {
            for (int y = Math.max(0, textBoxes[i + 1] - TEXT_MARGIN); y < Math.min(h, textBoxes[i + 1] + textBoxes[i + 3] + TEXT_MARGIN); ++y)
                for (int x = Math.max(0, textBoxes[i] - TEXT_MARGIN); x < Math.min(w, textBoxes[i] + textBoxes[i + 2] + TEXT_MARGIN); ++x)
                    text[y * w + x] = true;
        }
        BufferedImage picture = diff == null ? null : new BufferedImage(w, h, BufferedImage.TYPE_INT_RGB);
        long outside = 0, differing = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int p = a.getRGB(x, y), q = b.getRGB(x, y), most = 0;
                for (int shift = 0; shift <= 16; shift += 8)
                    most = Math.max(most, Math.abs(((p >> shift) & 0xff) - ((q >> shift) & 0xff)));
                boolean differs = most > TOLERANCE && !text[y * w + x];
                if (!text[y * w + x]) ++outside;
                if (differs) ++differing;
                if (picture != null) {
                    int grey = Math.min(255, most * 4);
                    picture.setRGB(x, y, differs ? 0xff0000 : (grey << 16) | (grey << 8) | grey);
                }
            }
        }
        if (picture != null) ImageIO.write(picture, "png", diff);
        return outside == 0 ? 0 : (double) differing / outside;
    }
}
