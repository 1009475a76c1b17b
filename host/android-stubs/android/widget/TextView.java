package android.widget;

import android.content.Context;
import android.view.View;

/** Stand-in of the platform's TextView (android.jar is not on this machine): it keeps its text. */
public class TextView extends View {
    private CharSequence text = "";

    public TextView(Context context) {
        super(context);
    }

    public void setText(CharSequence text) {
        this.text = text;
    }

    public CharSequence getText() {
        return text;
    }
}
