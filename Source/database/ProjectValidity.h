#pragma once

// The judgement whether a finished run's result is valid: Project::Validate (declared with the
// projects table in database/Project.h) tests the rules in a fixed order and keeps the
// translated reason of the first rule that fails.

/// True when the database holds a table named "modified" (the mark of a tampered database), or
/// when that cannot be told because the test itself failed.
bool IsDatabaseModified();
