import type { ParamMatcher } from '@sveltejs/kit';

// Identifiers are random UUIDs written in lower case; any other spelling names nothing.
export const match: ParamMatcher = (param) =>
  /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/.test(param);
