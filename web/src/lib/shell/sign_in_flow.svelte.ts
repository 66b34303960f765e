// The sign-in panel's three steps: the e-mail address, the code sent to it, and a name for an
// account that has none. Each request goes through the host, which keeps the token; a refusal's
// text is the service's `problem` and is shown on the same step.

import { invoke, type Account } from '$lib/bridge';

export type SignInStep = 'email' | 'code' | 'name';

export class SignInFlow {
  #step = $state<SignInStep>('email');
  #email = $state('');
  #problem = $state<string | null>(null);
  #busy = $state(false);
  readonly #completed: (account: Account) => unknown;

  constructor(completed: (account: Account) => unknown) {
    this.#completed = completed;
  }

  get step(): SignInStep {
    return this.#step;
  }

  // The address the code was sent to.
  get email(): string {
    return this.#email;
  }

  get problem(): string | null {
    return this.#problem;
  }

  get busy(): boolean {
    return this.#busy;
  }

  sendEmail(email: string): Promise<void> {
    const address = email.trim();
    return this.#request(
      () => invoke('service_sign_in', { email: address }),
      () => {
        this.#email = address;
        this.#step = 'code';
      },
    );
  }

  sendCode(code: string): Promise<void> {
    return this.#request(
      () => invoke('service_sign_in_code', { email: this.#email, code: code.trim() }),
      (answer) => {
        if (answer.needsName) this.#step = 'name';
        else this.#completed(answer.account);
      },
    );
  }

  sendName(name: string): Promise<void> {
    return this.#request(
      () => invoke('service_set_name', { name: name.trim() }),
      (answer) => this.#completed(answer.account),
    );
  }

  otherAddress(): void {
    if (this.#busy) return;
    this.#problem = null;
    this.#step = 'email';
  }

  // One request at a time: a second Enter while the first is on its way would send a second code.
  async #request<T>(send: () => Promise<T>, next: (answer: T) => void): Promise<void> {
    if (this.#busy) return;
    this.#busy = true;
    try {
      const answer = await send();
      this.#problem = null;
      next(answer);
    } catch (failure) {
      this.#problem = failure instanceof Error ? failure.message : String(failure);
    } finally {
      this.#busy = false;
    }
  }
}
