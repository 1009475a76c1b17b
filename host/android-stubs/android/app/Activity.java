package android.app;

import android.content.Context;
import android.os.Bundle;
import android.view.KeyEvent;
import android.view.View;
import java.util.concurrent.ConcurrentLinkedQueue;

/**
 * Stand-in of the platform's Activity (android.jar is not on this machine). The lifecycle methods
 * are the platform's; the standIn… methods are what the platform's activity thread does to an
 * activity, for a test to call on the thread that made the activity (its UI thread).
 */
public class Activity extends Context {
    private final Thread uiThread = Thread.currentThread();
    private final ConcurrentLinkedQueue<Runnable> uiQueue = new ConcurrentLinkedQueue<>();
    private volatile boolean finishing = false;
    private View content;

    protected void onCreate(Bundle savedInstanceState) {}

    protected void onResume() {}

    protected void onPause() {}

    protected void onDestroy() {}

    public void onLowMemory() {}

    public boolean onKeyDown(int keyCode, KeyEvent event) {
        return false;
    }

    public boolean onKeyUp(int keyCode, KeyEvent event) {
        return false;
    }

    public void setContentView(View view) {
        content = view;
    }

    public void finish() {
        finishing = true;
    }

    public boolean isFinishing() {
        return finishing;
    }

    public final void runOnUiThread(Runnable action) {
        if (Thread.currentThread() == uiThread) {
            action.run();
        } else {
            uiQueue.add(action);
        }
    }

    /** Stand-in only. */
    public void standInCreate() {
        onCreate(null);
    }

    public void standInResume() {
        onResume();
    }

    public void standInPause() {
        onPause();
    }

    public void standInDestroy() {
        onDestroy();
    }

    public void standInLowMemory() {
        onLowMemory();
    }

    /** A key event as the window delivers it: down to onKeyDown, up to onKeyUp. */
    public boolean standInKey(KeyEvent event) {
        return event.getAction() == KeyEvent.ACTION_DOWN ? onKeyDown(event.getKeyCode(), event)
                                                         : onKeyUp(event.getKeyCode(), event);
    }

    /** Runs what other threads posted with runOnUiThread. */
    public void standInRunUiQueue() {
        for (Runnable action; (action = uiQueue.poll()) != null;) action.run();
    }

    public View standInContentView() {
        return content;
    }
}
