// Page components shared by every page below the shell.

export { default as InputAction } from './InputAction.svelte';
export { default as LinkList } from './LinkList.svelte';
export { default as PlaceBadge } from './PlaceBadge.svelte';
export { default as UnreachableNotice } from './UnreachableNotice.svelte';
export { isCurrentPath, linkListClasses, type LinkItem, type LinkListVariant } from './link_list';
export { medalOf, type Medal } from './place';
export { default as EventKindFields } from './EventKindFields.svelte';
export { default as FormMessage } from './FormMessage.svelte';
export { FormOutcome, focusPlace, formKey, submittedForm, type FocusPlace, type FormMessageText } from './form_outcome.svelte';
