package org.nestorly.game;

import android.app.Activity;
import android.os.Bundle;
import android.util.Log;
import android.view.KeyEvent;
import android.widget.TextView;
import java.io.BufferedReader;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.Locale;
import java.util.UUID;

/**
 * The activity base class of the game: the host's MainActivity extends it. It loads libbubblecore,
 * hands the native side what it needs at start (the package, the files folder, the language, an
 * identifier), shows the game in a {@link BubbleGLView}, and forwards the lifecycle, the back and
 * menu keys and low memory onto the GL thread, where the game runs. When the package cannot be
 * read the activity shows why instead of the game. When the game ends (the back key on the map)
 * the activity finishes.
 */
public abstract class BubbleActivity extends Activity {
    static final String TAG = "bubblecore";
    private static final String DEVICE_ID_FILE = "device-id";

    static {
        System.loadLibrary("bubblecore");
    }

    private BubbleGLView view;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        BubbleAudio.attach(getAssets());
        String filesDir = getFilesDir().getAbsolutePath();
        String error = BubbleNative.start(getApplicationInfo().sourceDir, filesDir,
                                          Locale.getDefault().getLanguage(), installationId(getFilesDir()));
        if (error != null) {
            Log.e(TAG, error);
            TextView message = new TextView(this);
            message.setText("The game cannot start: " + error);
            setContentView(message);
            return;
        }
        view = new BubbleGLView(this);
        setContentView(view);
    }

    @Override
    protected void onPause() {
        super.onPause();
        if (view != null) {
            view.queueEvent(BubbleNative::pause);
            view.onPause();
        }
    }

    @Override
    protected void onResume() {
        super.onResume();
        if (view != null) {
            view.onResume();
            view.queueEvent(BubbleNative::resume);
        }
    }

    @Override
    protected void onDestroy() {
        super.onDestroy();
        BubbleAudio.release();
    }

    @Override
    public void onLowMemory() {
        super.onLowMemory();
        if (view != null) view.queueEvent(BubbleNative::lowMemory);
    }

    @Override
    public boolean onKeyDown(int keyCode, KeyEvent event) {
        return forwardKey(keyCode, event, true) || super.onKeyDown(keyCode, event);
    }

    @Override
    public boolean onKeyUp(int keyCode, KeyEvent event) {
        return forwardKey(keyCode, event, false) || super.onKeyUp(keyCode, event);
    }

    // The back and menu keys are the game's; it decides what back does, ending itself on the map.
    private boolean forwardKey(int keyCode, KeyEvent event, boolean down) {
        if (view == null || (keyCode != KeyEvent.KEYCODE_BACK && keyCode != KeyEvent.KEYCODE_MENU)) return false;
        if (down && event.getRepeatCount() > 0) return true;
        view.queueEvent(() -> BubbleNative.key(keyCode, down));
        return true;
    }

    /** Called on the GL thread when the game has ended. */
    void gameEnded() {
        runOnUiThread(() -> {
            if (!isFinishing()) finish();
        });
    }

    // An identifier of this installation, made at the first start and kept in the files folder: it
    // names the player to the analytics without reading any hardware identifier of the phone.
    private static String installationId(File filesDir) {
        File file = new File(filesDir, DEVICE_ID_FILE);
        try {
            if (file.isFile()) {
                try (BufferedReader in = new BufferedReader(
                         new InputStreamReader(new FileInputStream(file), StandardCharsets.UTF_8))) {
                    String kept = in.readLine();
                    if (kept != null && !kept.trim().isEmpty()) return kept.trim();
                }
            }
            String made = UUID.randomUUID().toString();
            try (FileOutputStream out = new FileOutputStream(file)) {
                out.write(made.getBytes(StandardCharsets.UTF_8));
            }
            return made;
        } catch (IOException e) {
            Log.w(TAG, "no installation id kept: " + e);
            return "";
        }
    }
}
