// The pages' way to the competition service. The host decides who answers (the device while
// nobody is signed in, else the online service with the account's token) and keeps the answer
// cache; the pages only read, submit forms and hear `varnel-changed`.

import { invoke, listen, type FormFields } from '$lib/bridge';
import { formFields } from './form_fields';

export { formFields } from './form_fields';

// A GET of a service path. Rejects with the host's text when neither the service nor the cache
// answered; the page then shows its unreachable notice.
export function serviceRead<T = unknown>(path: string): Promise<T> {
  return invoke('service_read', { path }) as Promise<T>;
}

export interface SubmitResult {
  ok: boolean;
  // `problem` to show when not ok; `gone` when the record no longer exists; the record otherwise.
  answer: Record<string, unknown>;
}

// Sends a form's fields (with its submitter and the extra fields) as one POST. Stops the browser's
// own submission. Rejects when nothing answered: the page keeps the form as it was.
export async function submitForm(event: SubmitEvent, path: string, extra: FormFields = {}): Promise<SubmitResult> {
  event.preventDefault();
  const form = event.currentTarget ?? event.target;
  if (!(form instanceof HTMLFormElement)) throw new Error('Not a form');
  return invoke('service_submit', { path, fields: formFields(form, event.submitter, extra) });
}

// The same POST from fields the page holds itself (no form element).
export function submitFields(path: string, fields: FormFields): Promise<SubmitResult> {
  return invoke('service_submit', { path, fields });
}

// Calls `reread` whenever a form was submitted somewhere or the device's data was uploaded.
export function onServiceChanged(reread: () => void): () => void {
  return listen('varnel-changed', () => reread());
}
