// The organiser context: who is signed in, the page's translator and the shell's navigation,
// provided once by the root layout and read by every page below it.

import { getContext, setContext } from 'svelte';
import type { Account } from '$lib/bridge';
import type { Translator } from '$lib/i18n';

export interface OrganiserContext {
  // The online service's origin for its public pages (referee desk, live results), or null.
  base(): string | null;
  // Current values: read them where they are used, so a sign-in shows at once.
  account(): Account | null;
  paidEntries(): boolean;
  i18n(): Translator;
  goto(path: string): Promise<void>;
  path(): string;
  // Opens the sign-in panel.
  signIn(): void;
}

const key = Symbol('organiser');

export function provideOrganiser(context: OrganiserContext): OrganiserContext {
  return setContext(key, context);
}

export function organiserContext(): OrganiserContext {
  const context = getContext<OrganiserContext | undefined>(key);
  if (!context) throw new Error('The organiser context is read outside the root layout');
  return context;
}
