package android.view;

import android.content.Context;

/** Stand-in of the platform's View (android.jar is not on this machine): touch dispatch only. */
public class View {
    private final Context context;

    public View(Context context) {
        this.context = context;
    }

    public Context getContext() {
        return context;
    }

    public boolean dispatchTouchEvent(MotionEvent event) {
        return onTouchEvent(event);
    }

    public boolean onTouchEvent(MotionEvent event) {
        return false;
    }
}
