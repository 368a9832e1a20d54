/*
 * Turns a database error into a sentence a user can act on, chosen by the codes the error carries
 * and, in one case, by the operating system's error number. The sentence goes on a line above the
 * server's own text, and the codes travel on with the new error, so callers can still branch on
 * them. An error with no matching code passes through unchanged. For a refused right, the sentence
 * also depends on the login the caller hands in. Two further errors are built here without the
 * server, and they carry no codes.
 */
#include "ErrorExplanation.h"

#include <cerrno>
#include <ibase.h>

namespace {

// Each part is left out when its field is empty. User IVAN, role in effect NONE and configured
// role CATALOGUE_EDITOR give "Нет прав на это действие у пользователя IVAN без роли; в настройках
// задана роль CATALOGUE_EDITOR."
QString permissionSentence(const ErrorExplanation::Login& login) {
    QString sentence = QStringLiteral("Нет прав на это действие");
    if (!login.user.isEmpty())
        sentence += QStringLiteral(" у пользователя %1").arg(login.user);
    // CURRENT_ROLE yields NONE when no role is in effect; an empty string means that the role is
    // not known, so nothing is said of it.
    if (login.roleInEffect == QLatin1String("NONE"))
        sentence += QStringLiteral(" без роли");
    else if (!login.roleInEffect.isEmpty())
        sentence += QStringLiteral(" с ролью %1").arg(login.roleInEffect);
    if (login.roleConfigured.isEmpty())
        return sentence + QStringLiteral("; в настройках роль не задана.");
    return sentence + QStringLiteral("; в настройках задана роль %1.").arg(login.roleConfigured);
}

} // namespace

// The first match wins, wherever its code stands in the error's list, so a narrower test must stay
// above a broader one that can match the same error.
QString ErrorExplanation::sentence(const DatabaseError& error, const Login& login) {
    if (error.hasCode(isc_login))
        return QStringLiteral("Сервер не принял имя пользователя или пароль.");
    if (error.hasCode(isc_wirecrypt_incompatible) || error.hasCode(isc_miss_wirecrypt))
        return QStringLiteral("Программа и сервер не договорились о шифровании соединения. Без шифрования программа к "
                              "серверу не подключается: иначе запросы и данные шли бы по сети открытым текстом. Для "
                              "старого сервера без шифрования задайте в файле настроек WireCrypt=Enabled; сервер, "
                              "который требует шифрования, не примет WireCrypt=Disabled.");
    // Connection also asks for this sentence with an error holding just this code, when it gave up
    // waiting for a server.
    if (error.hasCode(isc_network_error))
        return QStringLiteral("Сервер базы данных недоступен: он не запущен, или до него нет связи по сети.");
    // The engine names a full disk as a file it cannot write, which sends the user looking for the file.
    if (error.hasCode(isc_io_error) && error.hasSystemError(ENOSPC))
        return QStringLiteral("На диске с файлом базы данных кончилось место: освободите место и повторите действие.");
    if (error.hasCode(isc_io_error))
        return QStringLiteral("Файл базы данных недоступен: его нет, или его нельзя открыть, прочитать или записать.");
    if (error.hasCode(isc_bad_db_format))
        return QStringLiteral("Этот файл не база данных Firebird.");
    if (error.hasCode(isc_no_priv))
        return permissionSentence(login);
    if (error.hasCode(isc_foreign_key_references_present))
        return QStringLiteral("На эту запись ссылаются другие записи, поэтому её нельзя удалить или изменить её ключ.");
    if (error.hasCode(isc_foreign_key_target_doesnt_exist))
        return QStringLiteral("Запись ссылается на запись, которой нет.");
    // Reached only when neither code above told which side of the link failed.
    if (error.hasCode(isc_foreign_key))
        return QStringLiteral("Изменение нарушает связь между таблицами.");
    if (error.hasCode(isc_unique_key_violation) || error.hasCode(isc_no_dup))
        return QStringLiteral("Такое значение уже есть, а повторяться оно не может.");
    if (error.hasCode(isc_command_end_err) || error.hasCode(isc_command_end_err2))
        return QStringLiteral("Текст запроса оборвался: проверьте, что все кавычки и скобки закрыты.");
    if (error.hasCode(isc_dsql_token_unk_err))
        return QStringLiteral("Сервер не может разобрать запрос: в его тексте ошибка.");
    if (error.hasCode(isc_dsql_relation_err) || error.hasCode(isc_dsql_field_err) ||
        error.hasCode(isc_dsql_procedure_err))
        return QStringLiteral("В запросе названа таблица, столбец или процедура, которой в базе нет.");
    if (error.hasCode(isc_convert_error) || error.hasCode(isc_date_range_exceeded) ||
        error.hasCode(isc_datetime_range_exceeded))
        return QStringLiteral("Значение не преобразуется в тип столбца: дата пишется как ДД.ММ.ГГГГ, и такой день "
                              "должен быть в календаре.");
    // This code and the out-of-range one below follow a general arithmetic exception code in the
    // status vector, which cannot tell them apart.
    if (error.hasCode(isc_string_truncation))
        return QStringLiteral("Текст длиннее, чем вмещает столбец.");
    if (error.hasCode(isc_dsql_string_byte_length) || error.hasCode(isc_dsql_string_char_length))
        return QStringLiteral("Текст в кавычках длиннее, чем сервер принимает в запросе, и тем более длиннее, чем "
                              "вмещает столбец.");
    if (error.hasCode(isc_numeric_out_of_range))
        return QStringLiteral("Число не помещается в столбец.");
    return QString();
}

// An explained error keeps its codes, so explaining it again would put the sentence in twice.
DatabaseError ErrorExplanation::explained(const DatabaseError& error, const Login& login) {
    const QString first = sentence(error, login);
    if (first.isEmpty())
        return error;
    return withSentence(first, error);
}

// Connection::attachAgain() relies on the kept codes: it looks for isc_login in an error that was
// already explained.
DatabaseError ErrorExplanation::withSentence(const QString& sentence, const DatabaseError& error) {
    return DatabaseError(sentence + u'\n' + error.text(), error.codes(), error.systemErrors());
}

DatabaseError ErrorExplanation::emptyStatement() {
    return withSentence(QStringLiteral("Текст запроса пуст: выполнять нечего."),
                        DatabaseError(QStringLiteral("Empty SQL Statement")));
}

DatabaseError ErrorExplanation::closedDataset() {
    return DatabaseError(QStringLiteral("Данные не открыты: открыть их не удалось, поэтому это действие невозможно"));
}
