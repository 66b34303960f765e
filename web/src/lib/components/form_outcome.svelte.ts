// The one message a page's forms produce, kept with the form that produced it so it is drawn
// beside that form's controls; and the place of the focus, so that sending a form (which starts
// the form again from what the page shows) leaves the keyboard where it was.

import { tick } from 'svelte';

export interface FormMessageText {
  problem: string | null;
  note: string | null;
}

// A form's key: its action, and for a form of one of many rows, the row's id.
export function formKey(action: string, form: HTMLFormElement | null): string {
  const subject = form?.querySelector<HTMLInputElement>('input[type="hidden"][name="id"], input[type="hidden"][name="account"]');
  return subject?.value ? `${action}:${subject.value}` : action;
}

// Where the focus was inside the form being sent: the form's message region names the form again
// once it has been drawn anew, and the index finds the same control in it.
export interface FocusPlace {
  key: string;
  index: number;
}

// The submitted form, also once the event has been dispatched (its currentTarget is then gone).
export function submittedForm(event: SubmitEvent): HTMLFormElement | null {
  const form = event.currentTarget ?? event.target;
  return form instanceof HTMLFormElement ? form : null;
}

export function focusPlace(key: string, event: SubmitEvent): FocusPlace | null {
  const form = submittedForm(event);
  if (form === null) return null;
  const active = document.activeElement;
  const control = form.contains(active) ? active : event.submitter;
  const index = Array.prototype.indexOf.call(form.elements, control);
  return { key, index };
}

function regionOf(key: string): HTMLElement | null {
  return document.querySelector<HTMLElement>(`[data-form-message="${CSS.escape(key)}"]`);
}

export class FormOutcome {
  #key = $state<string | null>(null);
  #problem = $state<string | null>(null);
  #note = $state<string | null>(null);

  // The message for the form of this key, or null when the last message was another form's.
  for(key: string): FormMessageText | null {
    if (this.#key !== key || (this.#problem === null && this.#note === null)) return null;
    return { problem: this.#problem, note: this.#note };
  }

  get problem(): string | null {
    return this.#problem;
  }

  clear(): void {
    this.#key = null;
    this.#problem = null;
    this.#note = null;
  }

  // Shows the outcome beside the form of `key`; a form that is gone after the answer (a row taken
  // off) hands its message to the form of its action, drawn once for the list.
  async show(key: string, outcome: { problem?: string | null; note?: string | null }): Promise<void> {
    this.#key = key;
    this.#problem = outcome.problem ?? null;
    this.#note = outcome.note ?? null;
    await tick();
    const action = key.split(':')[0];
    if (regionOf(key) === null && action !== key) {
      this.#key = action;
      await tick();
    }
  }

  // After the form was drawn anew: the control that had the focus gets it again; with no such
  // control, the message itself takes it, so the keyboard starts from what was said.
  async restoreFocus(place: FocusPlace | null): Promise<void> {
    await tick();
    if (place === null) return;
    const key = this.#key ?? place.key;
    const region = regionOf(key) ?? regionOf(place.key);
    const form = region?.closest('form');
    const control = form && place.index >= 0 ? form.elements[place.index] : null;
    if (control instanceof HTMLElement && control.isConnected && !control.matches(':disabled, [type="hidden"]')) {
      control.focus();
      if (document.activeElement === control) return;
    }
    const message = region?.querySelector<HTMLElement>('[role="alert"], [role="status"]');
    message?.focus();
  }
}
