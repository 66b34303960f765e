// The competition page's state: its answer, the last action's outcome, and the one way its forms
// are sent. Every action is a form posted to the competition with its `action`.

import { tick } from 'svelte';
import type { FormFields } from '$lib/bridge';
import { focusPlace, formKey, FormOutcome, submittedForm, type FormMessageText } from '$lib/components';
import type { Translator } from '$lib/i18n';
import { serviceRead, submitForm } from '$lib/service';
import type { ActionAnswer, CompetitionAnswer } from './records';
import { ServiceView } from './service_view.svelte';

export const doneNotes: Readonly<Record<string, string>> = {
  added: 'added_aa4a51',
  removed: 'removed_add_the_ffa183',
  changed: 'changed_de36f4',
  invited: 'they_can_now_bcc783',
  refereed: 'theyre_now_a_6d7993',
  desk: 'desk_added',
  off: 'taken_off_d0dfd6',
  pistes: 'pistes_saved',
};

export class CompetitionActions {
  readonly view: CompetitionView;
  #refusal = $state<ActionAnswer | null>(null);
  #done = $state<string | null>(null);
  #newVenue = $state<string | null>(null);
  #resets = $state<Record<string, number>>({});
  #sending = $state(false);
  readonly #outcome = new FormOutcome();

  constructor(
    readonly id: string,
    private readonly leave: () => void,
    private readonly translator: () => Translator,
  ) {
    this.view = new CompetitionView(id);
  }

  // The last outcome, for the form of this key only (see formKey): it is drawn beside that form.
  messageFor(key: string): FormMessageText | null {
    return this.#outcome.for(key);
  }

  get path(): string {
    return `/competitions/${this.id}`;
  }

  get answer(): CompetitionAnswer | null {
    return this.view.answer;
  }

  // The refused answer, kept to show its problem and refill the forms until an action is taken.
  get refusal(): ActionAnswer | null {
    return this.#refusal;
  }

  // The message key of the last accepted action's note, when it has one.
  get note(): string | undefined {
    if (this.#refusal !== null || this.#done === null) return undefined;
    return this.#done === 'pistes' && this.#newVenue !== null ? 'pistes_saved_new_venue' : doneNotes[this.#done];
  }

  // The values of the note's message: the venue that saving the pistes also saved.
  get noteValues(): Record<string, string> {
    return this.#newVenue === null ? {} : { value1: this.#newVenue };
  }

  get sending(): boolean {
    return this.#sending;
  }

  // Forms of an action are keyed by this count, so they start again from what the page shows
  // once their answer is in.
  resetOf(action: string): number {
    return this.#resets[action] ?? 0;
  }

  async submit(event: SubmitEvent, action: string, extra: FormFields = {}): Promise<void> {
    event.preventDefault();
    if (this.#sending) return;
    this.#sending = true;
    const key = formKey(action, submittedForm(event));
    const place = focusPlace(key, event);
    let answer: ActionAnswer;
    let ok: boolean;
    try {
      ({ ok, answer } = await submitForm(event, this.path, { ...extra, action }));
    } catch (failure) {
      // Nothing answered: the form keeps what was typed, and the organiser hears why.
      this.#refusal = { problem: failure instanceof Error ? failure.message : String(failure) };
      this.#sending = false;
      await this.#outcome.show(key, { problem: this.#refusal.problem });
      await this.#outcome.restoreFocus(place);
      return;
    }
    this.#sending = false;
    if (answer.gone) {
      this.leave();
      return;
    }
    this.#refusal = ok ? null : answer;
    this.#done = ok && typeof answer.done === 'string' ? answer.done : null;
    const newVenue = answer.newVenue as { name?: unknown } | undefined;
    this.#newVenue = ok && typeof newVenue?.name === 'string' ? newVenue.name : null;
    // The form starts again from the competition as it is now, so it is read first. A refused
    // form is left as it is: what was typed and the file chosen stay for another try.
    await this.view.read();
    await tick();
    if (ok) this.#resets[action] = this.resetOf(action) + 1;
    const tr = this.translator();
    const note = this.note;
    await this.#outcome.show(key, {
      problem: ok ? null : typeof answer.problem === 'string' ? tr.label(answer.problem) : null,
      note: note === undefined ? null : tr.t(note, this.noteValues),
    });
    await this.#outcome.restoreFocus(place);
  }
}

// The competition's answer, and each event's own answer read once, so that the event's page
// opens later without a connection: the service keeps it in its answer cache.
class CompetitionView extends ServiceView<CompetitionAnswer> {
  constructor(id: string) {
    const described = new Set<string>();
    super(`/competitions/${id}`, (answer) => {
      for (const event of Array.isArray(answer?.events) ? answer.events : []) {
        if (described.has(event.id)) continue;
        described.add(event.id);
        serviceRead(`/competitions/${id}/events/${event.id}`).catch(() => {});
      }
    });
  }
}
