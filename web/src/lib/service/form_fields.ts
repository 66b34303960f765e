// The fields a form sends: every named control's value as the browser would submit it, plus the
// button that submitted it, then the extra fields replacing any of the same name.

import type { FormFields } from '$lib/bridge';

export function formFields(form: HTMLFormElement, submitter: HTMLElement | null, extra: FormFields = {}): FormFields {
  const data = new FormData(form, submitter instanceof HTMLButtonElement || submitter instanceof HTMLInputElement ? submitter : null);
  const fields: FormFields = {};
  for (const [name, value] of data) {
    if (typeof value === 'string') fields[name] = value;
  }
  return { ...fields, ...extra };
}
