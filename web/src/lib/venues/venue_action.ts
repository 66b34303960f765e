import type { FormMessageText } from '$lib/components';

// How a venue page's form hands its submission to the page, which sends it with its `action`,
// then shows the answer and reads the venue again. Resolves true when the service accepted it.
export type VenueAction = (event: SubmitEvent, action: string) => Promise<boolean>;

// The message of the last answer for the form of a key (formKey of lib/components), drawn there.
export type VenueMessage = (key: string) => FormMessageText | null;
