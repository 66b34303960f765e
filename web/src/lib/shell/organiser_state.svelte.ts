// Who is signed in, as the shell holds it for every page. The host keeps the token and the
// account; the pages hold a copy of the account to show, refreshed at start and at each sign-in
// or sign-out made here.

import { invoke, type Account, type CommandAnswer } from '$lib/bridge';

type AccountAnswer = CommandAnswer<'service_account'>;

export class OrganiserState {
  #account = $state<Account | null>(null);
  #paidEntries = $state(false);
  #base = $state<string | null>(null);
  #known = $state(false);
  // Counts sign-ins and sign-outs, so the pane can open its page afresh for the new account.
  #changes = $state(0);

  get account(): Account | null {
    return this.#account;
  }

  get paidEntries(): boolean {
    return this.#paidEntries;
  }

  get base(): string | null {
    return this.#base;
  }

  // Whether the host has said who is signed in yet; until then the footer shows nothing rather
  // than a guess.
  get known(): boolean {
    return this.#known;
  }

  get changes(): number {
    return this.#changes;
  }

  // Reads the account from the host. A refusal reads as nobody signed in.
  async load(): Promise<void> {
    let answer: AccountAnswer;
    try {
      answer = await invoke('service_account');
    } catch {
      answer = { account: null, paidEntries: false, base: this.#base };
    }
    this.#apply(answer);
  }

  // A sign-in completed with this account: show it at once, then ask the host for what comes
  // with it (the payout pages).
  async signedIn(account: Account): Promise<void> {
    this.#account = account;
    this.#paidEntries = false;
    this.#changes += 1;
    await this.load();
  }

  // The host forgets the token even when the service cannot be told; what it holds afterwards
  // is shown, so a sign-out the device could not store is not reported as done.
  async signOut(): Promise<void> {
    try {
      await invoke('service_sign_out');
    } catch {
      // Shown by the account still being there after the reload below.
    }
    await this.load();
    this.#changes += 1;
  }

  #apply(answer: AccountAnswer): void {
    const account = answer.account && typeof answer.account.id === 'string' ? answer.account : null;
    this.#account = account;
    this.#paidEntries = account !== null && answer.paidEntries === true;
    this.#base = typeof answer.base === 'string' ? answer.base : null;
    this.#known = true;
  }
}
