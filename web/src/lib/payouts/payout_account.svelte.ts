// The state of one payout account's page: the account as last read, the notes and refusal of the
// last action, and whether an action is running. Actions follow one flow: post, then go back to
// the list when the account is gone, open the provider's address when one is answered, and read
// the account again.

import { openExternal } from '$lib/bridge';
import { serviceRead, submitForm } from '$lib/service';
import { isGoneFailure, readPayoutPage, type PayoutPage } from './payouts';

export interface PayoutAccountOptions {
  id: string;
  // The address carried `connected`: the organiser is back from the provider's setup.
  connected: boolean;
  goto(path: string): Promise<void>;
  open?: (address: string) => unknown;
}

export class PayoutAccount {
  #page = $state<PayoutPage | null>(null);
  #unreachable = $state(false);
  #busy = $state(false);
  #done = $state<string | null>(null);
  #refreshed = $state(false);
  #problem = $state<string | null>(null);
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
  get done(): string | null {
    return this.#done;
  }
  get refreshed(): boolean {
    return this.#refreshed;
  }
  get problem(): string | null {
    return this.#problem;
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
  async act(event: SubmitEvent, action: 'onboard' | 'refresh' | 'rename' | 'delete'): Promise<void> {
    // Taken now: the event forgets its form once it has been dispatched.
    const form = event.currentTarget instanceof HTMLFormElement ? event.currentTarget : null;
    this.#busy = true;
    try {
      const { ok, answer } = await submitForm(event, this.#path, { action });
      if (answer.gone === true) {
        await this.#options.goto('/payouts');
        return;
      }
      if (ok && typeof answer.url === 'string') {
        (this.#options.open ?? openExternal)(answer.url);
        this.#refreshed = true;
        this.#problem = null;
      } else {
        this.#problem = ok ? null : typeof answer.problem === 'string' ? answer.problem : null;
        this.#done = typeof answer.done === 'string' ? answer.done : null;
        if (action !== 'rename') form?.reset();
      }
      await this.read();
    } catch (failure) {
      // Nothing answered: the form stays as it was, and the reason is shown.
      this.#problem = failure instanceof Error ? failure.message : String(failure);
    } finally {
      this.#busy = false;
    }
  }
}
