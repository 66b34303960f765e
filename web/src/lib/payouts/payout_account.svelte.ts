// The state of one payout account's page: the account as last read, the notes and refusal of the
// last action, and whether an action is running. Actions follow one flow: post, then go back to
// the list when the account is gone, open the provider's address when one is answered, and read
// the account again.

import { openExternal } from '$lib/bridge';
import { focusPlace, FormOutcome, type FormMessageText } from '$lib/components';
import type { Translator } from '$lib/i18n';
import { serviceRead, submitForm } from '$lib/service';
import { isGoneFailure, readPayoutPage, type PayoutPage } from './payouts';

export interface PayoutAccountOptions {
  id: string;
  // The address carried `connected`: the organiser is back from the provider's setup.
  connected: boolean;
  goto(path: string): Promise<void>;
  open?: (address: string) => unknown;
  translator: () => Translator;
}

export type PayoutAction = 'onboard' | 'refresh' | 'rename' | 'delete';

// The two buttons of the provider's setup share one message, drawn below them.
export function messageKeyOf(action: PayoutAction): string {
  return action === 'onboard' || action === 'refresh' ? 'stripe' : action;
}

// One note for what the last action did, never two: opening the setup only says where it goes on,
// and a refresh says whether the provider reported anything new.
function noteOf(action: PayoutAction, answer: { done?: unknown; url?: unknown }): string | null {
  if (typeof answer.url === 'string') return 'payout_setup_opened';
  if (action === 'refresh') return answer.done === 'changed' ? 'payout_refreshed' : 'payout_refresh_same';
  return answer.done === 'changed' ? 'changed_de36f4' : null;
}

export class PayoutAccount {
  #page = $state<PayoutPage | null>(null);
  #unreachable = $state(false);
  #busy = $state(false);
  readonly #outcome = new FormOutcome();
  readonly #options: PayoutAccountOptions;

  constructor(options: PayoutAccountOptions) {
    this.#options = options;
  }

  get page(): PayoutPage | null {
    return this.#page;
  }
  // The first read failed and nothing was read: the page shows the unreachable notice.
  get unreachable(): boolean {
    return this.#unreachable;
  }
  get busy(): boolean {
    return this.#busy;
  }
  // The last action's message, for the form of this key (messageKeyOf) only.
  messageFor(key: string): FormMessageText | null {
    return this.#outcome.for(key);
  }

  get #path(): string {
    return `/payouts/${this.#options.id}`;
  }

  async read(): Promise<void> {
    try {
      const answer = await serviceRead(this.#options.connected ? `${this.#path}?connected=1` : this.#path);
      const page = readPayoutPage(answer);
      if (page) {
        this.#page = page;
        this.#unreachable = false;
      } else if (!this.#page) {
        this.#unreachable = true;
      }
    } catch (failure) {
      if (isGoneFailure(failure)) await this.#options.goto('/payouts');
      else if (!this.#page) this.#unreachable = true;
    }
  }

  // Every form but the rename form is cleared once answered; the rename form keeps the new name.
  async act(event: SubmitEvent, action: PayoutAction): Promise<void> {
    // Taken now: the event forgets its form once it has been dispatched.
    const form = event.currentTarget instanceof HTMLFormElement ? event.currentTarget : null;
    const key = messageKeyOf(action);
    const place = focusPlace(key, event);
    const tr = this.#options.translator();
    this.#busy = true;
    try {
      const { ok, answer } = await submitForm(event, this.#path, { action });
      if (answer.gone === true) {
        await this.#options.goto('/payouts');
        return;
      }
      if (ok && typeof answer.url === 'string') (this.#options.open ?? openExternal)(answer.url);
      else if (action !== 'rename') form?.reset();
      await this.read();
      const note = ok ? noteOf(action, answer) : null;
      await this.#outcome.show(key, {
        problem: !ok && typeof answer.problem === 'string' ? tr.label(answer.problem) : null,
        note: note === null ? null : tr.t(note),
      });
    } catch (failure) {
      // Nothing answered: the form stays as it was, and the reason is shown.
      await this.#outcome.show(key, { problem: failure instanceof Error ? failure.message : String(failure) });
    } finally {
      this.#busy = false;
    }
    await this.#outcome.restoreFocus(place);
  }
}
