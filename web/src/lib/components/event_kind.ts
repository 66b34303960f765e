// An event's age category holds at most this many characters, as the service and the field allow.
export const categoryLength = 40;
