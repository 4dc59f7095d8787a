#include "certs/cms_signature.h"
#include "ground/handles.h"

DWORD SignDetached(const SigningKey& key, const BYTE* message, DWORD bytes, std::vector<BYTE>& der) {
    if (!key.certificate || !key.provider)
        return static_cast<DWORD>(ERROR_INVALID_PARAMETER);
    CMSG_SIGNER_ENCODE_INFO signer{};
    signer.cbSize = sizeof signer;
    signer.pCertInfo = key.certificate->pCertInfo;
    signer.hCryptProv = key.provider;
    signer.dwKeySpec = key.keySpec;
    signer.HashAlgorithm.pszObjId = const_cast<LPSTR>(szOID_NIST_sha256);
    CERT_BLOB carried = {key.certificate->cbCertEncoded, key.certificate->pbCertEncoded};
    CMSG_SIGNED_ENCODE_INFO info{};
    info.cbSize = sizeof info;
    info.cSigners = 1;
    info.rgSigners = &signer;
    info.cCertEncoded = 1;
    info.rgCertEncoded = &carried;
    UniqueCryptMessage msg(CryptMsgOpenToEncode(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, CMSG_DETACHED_FLAG,
                                                CMSG_SIGNED, &info, nullptr, nullptr));
    DWORD size = 0;
    if (!msg || !CryptMsgUpdate(msg.get(), message, bytes, TRUE) ||
        !CryptMsgGetParam(msg.get(), CMSG_CONTENT_PARAM, 0, nullptr, &size))
        return GetLastError();
    der.resize(size);
    if (!CryptMsgGetParam(msg.get(), CMSG_CONTENT_PARAM, 0, der.data(), &size))
        return GetLastError();
    der.resize(size);
    return der.empty() ? static_cast<DWORD>(NTE_FAIL) : ERROR_SUCCESS;
}
