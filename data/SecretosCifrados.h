#pragma once
// The secrets the program presents to others (an SMTP password, an AI
// service key) are kept in the tables encrypted, never in the clear, and
// shown masked. The key lives outside the databases: the environment
// variable FORNWIX_CLAVE_SECRETOS (any text, hashed into the key), else the
// file "fornwix/secretos.clave" of the user's private configuration folder,
// made with 32 random bytes readable by its owner only the first time a
// secret is encrypted. Values are AES-256-GCM, kept as
// "cifrado:v1:" + base64(nonce | ciphertext | tag).
//
// Name=Value texts (the e-mail and AI settings of the general parameters)
// carry their secrets as one value each: the routines on lines encrypt,
// decrypt or mask only the values of the names given, the other lines
// untouched.
#include <QString>
#include <QStringList>

// The text shown in place of a secret that has a value.
inline const QString kSecretoEnmascarado = QStringLiteral("********");

// An empty text stays empty; an encrypted one is left as it is. Throws
// std::runtime_error when no key can be had (folder not writable).
QString CifrarSecreto(const QString& Texto);
// The clear text of a stored value; a value that is not encrypted (written
// before the values were kept encrypted) is answered as it is. A value that
// does not decrypt with this key (another installation's, damaged) answers
// the empty text.
QString DescifrarSecreto(const QString& Guardado);
bool EsSecretoCifrado(const QString& Guardado);

// The Name=Value lines with the values of Nombres (names compared without
// regard to case) encrypted, decrypted, or masked (a value shown as
// kSecretoEnmascarado, an empty one stays empty). Lines keep their order
// and end in CR LF as they did.
QString CifrarValoresSecretos(const QString& Lineas, const QStringList& Nombres);
QString DescifrarValoresSecretos(const QString& Lineas, const QStringList& Nombres);
QString EnmascararValoresSecretos(const QString& Lineas, const QStringList& Nombres);
