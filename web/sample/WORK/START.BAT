REM the start of the day
PROMPT $P$G
